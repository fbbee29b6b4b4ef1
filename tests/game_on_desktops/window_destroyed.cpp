#include <X11/keysym.h>

#include <cstdio>

#include "driver.h"

namespace zindrav::x11 {

// Another X client destroys the game's window outright, at rest and in a space press's pause:
// the game ends by itself, with status 0 and nothing printed, as after any close.
int run_window_destroyed(const Options& options) {
    for (const bool in_pause : {false, true}) {
        Game game(options.game, {});
        expect_an_arrow_lights_box1(game);
        if (in_pause) {
            game.x.tap(XK_space);
            game.x.flush();
            expect(wait_for_look(game, BoxLook::blank, milliseconds(10'000)),
                   "a space press never blanked the row");
        }
        game.x.destroy_window();
        expect_clean_exit(game.process, "its window's destruction by another client");
        std::printf("window destroyed%s: status 0, nothing printed\n",
                    in_pause ? " in the pause" : "");
    }
    return 0;
}

}  // namespace zindrav::x11
