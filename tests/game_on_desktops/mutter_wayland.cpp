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
    GameProcess bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"});
    const std::string bus_address = wait_for_bus_address(bus);
    const std::string runtime = bus.runtime_dir();
    const std::string socket = "zindrav-mutter";
    GameProcess compositor(
        options.compositor,
        {{"XDG_RUNTIME_DIR", runtime}, {"DBUS_SESSION_BUS_ADDRESS", bus_address}},
        {"--headless", "--wayland", "--virtual-monitor", "1280x1024", "--sm-disable",
         "--wayland-display=" + socket, "--no-x11"},
        {"DISPLAY", "WAYLAND_DISPLAY"});
    expect(wait_for_file(runtime + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    // DISPLAY stays as the test gives it, as XWayland's is in a GNOME session.
    expect_states_game_passes(options,
                              {{"XDG_RUNTIME_DIR", runtime},
                               {"DBUS_SESSION_BUS_ADDRESS", bus_address},
                               {"WAYLAND_DISPLAY", socket},
                               {"XDG_SESSION_TYPE", "wayland"},
                               {"XDG_CURRENT_DESKTOP", "GNOME"},
                               {"XDG_SESSION_DESKTOP", "gnome"},
                               {"ZINDRAV_TITLE_BAR", "game"},
                               {"ZINDRAV_ACTIVATION", "expected"}},
                              compositor, {"QT_QPA_PLATFORM"});
    std::printf("mutter-wayland: the game closed with status 0\n");
    return 0;
}

}  // namespace zindrav::x11
