#include <X11/keysym.h>

#include <chrono>
#include <cstdio>

#include "driver.h"

namespace zindrav::x11 {

// The close arrives at the given time after the row went blank, which starts the 300 ms pause.
int run_close_in_pause(const Options& options) {
    for (const int after_ms : {0, 120, 240}) {
        Game game(options.game, {});
        game.x.tap(XK_space);
        game.x.flush();
        expect(wait_for_look(game, BoxLook::blank, milliseconds(10'000)),
               "a space press never blanked the row");
        pause_for(milliseconds(after_ms));
        close_and_expect_clean_exit(game);
        std::printf("close %d ms into the pause: status 0, nothing printed\n", after_ms);
    }
    return 0;
}

}  // namespace zindrav::x11
