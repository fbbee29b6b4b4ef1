// Drives the real game window through X11 and XTest: a long soak of mashed keys and clicks, and
// closes at awkward moments. Run under Xvfb; every wait is bounded and the program stops by
// itself. Exit status 0 when the game survived and behaved.
//   zindrav_desktop_driver soak GAME [--key-events N] [--rss-growth-mib N]
//   zindrav_desktop_driver close-in-pause | close-while-nested | close-while-sounding |
//                      close-after-held-space GAME
//   zindrav_desktop_driver display-killed GAME --x-server XVFB
//   zindrav_desktop_driver frame GAME --window-manager PROGRAM [--scale FACTOR]
//   zindrav_desktop_driver no-wayland GAME
//   zindrav_desktop_driver window-destroyed GAME
//   zindrav_desktop_driver wayland STATES_GAME --compositor WESTON
//   zindrav_desktop_driver mutter-wayland STATES_GAME --compositor MUTTER --session-bus DBUS_DAEMON
//   zindrav_desktop_driver kwin-frame GAME --compositor KWIN_WAYLAND --session-bus DBUS_DAEMON
//   zindrav_desktop_driver window-states STATES_GAME --window-manager PROGRAM [--scale FACTOR]
//   zindrav_desktop_driver scaled-pictures GAME --window-manager PROGRAM --pictures DIR
//   zindrav_desktop_driver scaled-frame GAME --compositor WESTON --pictures DIR
//   zindrav_desktop_driver scale-move GAME --compositor MUTTER --session-bus DBUS_DAEMON
//                      --pictures DIR
//   zindrav_desktop_driver launch-token GAME --compositor MUTTER --session-bus DBUS_DAEMON
//   zindrav_desktop_driver menu-minimise GAME --compositor MUTTER --session-bus DBUS_DAEMON
//                      --pictures DIR
//   zindrav_desktop_driver second-start GAME --window-manager PROGRAM --session-bus DBUS_DAEMON
//   zindrav_desktop_driver wayland-second-start GAME --compositor WESTON --session-bus DBUS_DAEMON
//   zindrav_desktop_driver stalled-bus GAME --session-bus DBUS_DAEMON
// The wayland mode needs no X display: it starts a headless weston and runs a game program that
// makes its own window requests (window_states_game); mutter-wayland does the same under a
// headless mutter in a GNOME session's variables; window-states runs that program under an X
// window manager.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "common/command_options.h"
#include "driver.h"

namespace zindrav::x11 {
namespace {

Options parse(int argc, char** argv) {
    if (argc < 3) throw std::invalid_argument("usage: zindrav_desktop_driver MODE GAME [options]");
    Options options;
    options.mode = argv[1];
    options.game = argv[2];
    read_options(argc, argv, 3,
                 {{"--key-events", &options.key_events},
                  {"--rss-growth-mib", &options.rss_growth_mib},
                  {"--window-manager", &options.window_manager},
                  {"--compositor", &options.compositor},
                  {"--session-bus", &options.session_bus},
                  {"--x-server", &options.x_server},
                  {"--scale", &options.scale},
                  {"--pictures", &options.pictures}});
    return options;
}

}  // namespace
}  // namespace zindrav::x11

int main(int argc, char** argv) {
    using namespace zindrav::x11;
    try {
        const Options options = parse(argc, argv);
        if (options.mode == "soak") return run_soak(options);
        if (options.mode == "close-in-pause") return run_close_in_pause(options);
        if (options.mode == "close-while-nested") return run_close_while_nested(options);
        if (options.mode == "close-while-sounding") return run_close_while_sounding(options);
        if (options.mode == "close-after-held-space") return run_close_after_held_space(options);
        if (options.mode == "display-killed") return run_display_killed(options);
        if (options.mode == "frame") return run_frame(options);
        if (options.mode == "no-wayland") return run_no_wayland(options);
        if (options.mode == "wayland") return run_wayland(options);
        if (options.mode == "mutter-wayland") return run_mutter_wayland(options);
        if (options.mode == "kwin-frame") return run_kwin_frame(options);
        if (options.mode == "window-states") return run_window_states(options);
        if (options.mode == "scaled-pictures") return run_scaled_pictures(options);
        if (options.mode == "scaled-frame") return run_scaled_frame(options);
        if (options.mode == "scale-move") return run_scale_move(options);
        if (options.mode == "second-start") return run_second_start(options);
        if (options.mode == "wayland-second-start") return run_wayland_second_start(options);
        if (options.mode == "stalled-bus") return run_stalled_bus(options);
        if (options.mode == "launch-token") return run_launch_token(options);
        if (options.mode == "menu-minimise") return run_menu_minimise(options);
        if (options.mode == "window-destroyed") return run_window_destroyed(options);
        throw std::invalid_argument("unknown mode " + options.mode);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "FAILED: %s\n", failure.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
