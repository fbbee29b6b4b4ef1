#include <X11/keysym.h>

#include <chrono>
#include <cstdio>

#include "driver.h"

namespace zindrav::x11 {

// Spaces typed faster than their pauses nest handlers inside each other's event processing; the
// close lands while they are being handled.
int run_close_while_nested(const Options& options) {
    for (const int after_ms : {350, 700, 1100}) {
        Game game(options.game, {});
        for (int i = 0; i < 8; ++i) {
            game.x.tap(XK_space);
            game.x.flush();
            pause_for(milliseconds(40));
        }
        pause_for(milliseconds(after_ms - 8 * 40));
        game.expect_alive();
        close_and_expect_clean_exit(game);
        std::printf("close %d ms after 8 quick spaces: status 0, nothing printed\n", after_ms);
    }
    return 0;
}

}  // namespace zindrav::x11
