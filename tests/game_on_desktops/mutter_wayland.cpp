#include <chrono>
#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

// GNOME's compositor with a GNOME session's variables and no platform named: Qt picks Wayland
// by itself, mutter leaves decorations to the client, and the title bar must be the game's,
// drawn active once mutter activates the window.
int run_mutter_wayland(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty(),
           "mutter-wayland needs --compositor MUTTER --session-bus DBUS_DAEMON");
    MutterSession mutter(options, "zindrav-mutter", MutterSession::Kind::headless);
    // DISPLAY stays as the test gives it, as XWayland's is in a GNOME session.
    expect_states_game_passes(options,
                              mutter.client_environment({{"XDG_SESSION_TYPE", "wayland"},
                                                         {"XDG_CURRENT_DESKTOP", "GNOME"},
                                                         {"XDG_SESSION_DESKTOP", "gnome"},
                                                         {"ZINDRAV_TITLE_BAR", "game"},
                                                         {"ZINDRAV_ACTIVATION", "expected"}}),
                              mutter.compositor(), {"QT_QPA_PLATFORM"});
    std::printf("mutter-wayland: the game closed with status 0\n");
    return 0;
}

}  // namespace zindrav::x11
