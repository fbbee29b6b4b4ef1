#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zindrav {

// Qt's own title bar on Wayland (drawn where the compositor leaves decorations to the client)
// always offers a maximise button, whatever the window allows. The game draws a title bar of its
// own there instead; compositors that decorate windows themselves are left to do so.

// What the user may name Qt's platform with: the -platform argument and QT_QPA_PLATFORM.
struct PlatformRequest {
    std::string argument = {};
    std::string variable = {};
};

// What the user named, from the arguments and the environment.
PlatformRequest platform_request(int argc, char** argv);

// Whether Qt may pick its Wayland platform. Unless the user names the platforms to try, Qt 6.4 and
// 6.8 try Wayland first wherever a compositor answers, whatever the session and desktop variables
// say (GNOME's included); so only a compositor's answer tells.
bool may_choose_wayland(const PlatformRequest& request);

// Whether a compositor that announces these globals decorates windows itself: Qt asks for
// server-side decorations wherever the xdg-decoration manager is offered.
bool offers_server_side_decorations(const std::vector<std::string>& globals);

// Call before the application object exists. Where Qt may pick Wayland and the compositor that
// answers leaves decorations to the client, turns Qt's own off (unless the user has chosen about
// them) and returns true: the game then draws its title bar, if Qt does pick Wayland.
bool take_over_title_bar(int argc, char** argv);

}  // namespace zindrav
