#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zindrav {

// Qt's own title bar on Wayland (drawn where the compositor leaves decorations to the client)
// always offers a maximise button, whatever the window allows. The game draws a title bar of its
// own there instead; compositors that decorate windows themselves are left to do so.

// What Qt reads to pick its platform: the -platform argument, QT_QPA_PLATFORM, the session type
// and the desktop's names.
struct PlatformRequest {
    std::string argument = {};
    std::string variable = {};
    std::string session_type = {};
    std::string desktops = {};
};

// Whether Qt may pick its Wayland platform, as Qt 6.4 reads the request (it ignores a Wayland
// session on GNOME unless asked for Wayland by name).
bool may_choose_wayland(const PlatformRequest& request);

// Whether a compositor that announces these globals decorates windows itself: Qt asks for
// server-side decorations wherever the xdg-decoration manager is offered.
bool offers_server_side_decorations(const std::vector<std::string>& globals);

// Call before the application object exists. Where Qt may pick Wayland and the compositor leaves
// decorations to the client, turns Qt's own off (unless the user has chosen about them) and
// returns true: the game then draws its title bar, if Qt does pick Wayland.
bool take_over_title_bar(int argc, char** argv);

}  // namespace zindrav
