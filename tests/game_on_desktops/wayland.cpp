/*
 * Runs the window-states check on Wayland: it starts a headless compositor, waits for its socket,
 * then has the game connect there through XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
 */
#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

int run_wayland(const Options& options) {
    expect(!options.compositor.empty(), "wayland needs --compositor WESTON");
    // The compositor's option, the awaited file and WAYLAND_DISPLAY must all use this one name.
    const std::string socket = "zindrav-test";
    GameProcess compositor(options.compositor, {},
                           {"--backend=headless-backend.so", "--use-pixman", "--width=1024",
                            "--height=768", "--socket=" + socket, "--idle-time=0"});
    // A Wayland client started before the socket exists has nothing to connect to and fails at
    // once.
    expect(wait_for_file(compositor.runtime_dir() + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    // Weston leaves decorations to its clients: the title bar must be the game's.
    expect_states_game_passes(options,
                              {{"XDG_RUNTIME_DIR", compositor.runtime_dir()},
                               {"WAYLAND_DISPLAY", socket},
                               {"QT_QPA_PLATFORM", "wayland"},
                               {"ZINDRAV_TITLE_BAR", "game"}},
                              compositor);
    std::printf("wayland: the game closed with status 0\n");
    return 0;
}

}  // namespace zindrav::x11
