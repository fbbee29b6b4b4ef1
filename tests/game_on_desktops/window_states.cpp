#include <cstdio>

#include "driver.h"

namespace zindrav::x11 {

// Under a window manager the window system draws the title bar; the game must add none.
int run_window_states(const Options& options) {
    expect(!options.window_manager.empty(), "window-states needs --window-manager PROGRAM");
    GameProcess manager(options.window_manager, {});
    XSession probe;
    expect(probe.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    expect_states_game_passes(options,
                              {{"QT_QPA_PLATFORM", "xcb"},
                               {"QT_SCALE_FACTOR", options.scale},
                               {"ZINDRAV_TITLE_BAR", "system"}},
                              manager);
    std::printf("window-states: the game closed with status 0\n");
    return 0;
}

}  // namespace zindrav::x11
