#include <algorithm>
#include <chrono>
#include <cstdio>

#include "driver.h"
#include "masher.h"

namespace zindrav::x11 {

// A held space leaves a backlog of presses, each with its 300 ms pause, long after the release;
// three handlers wait nested at any time. After the close they finish without their pauses: the
// game ends once the pause under way when the close came is over, at most 0.3 s later than a
// normal close. Without that, the three handlers' pauses alone would add 900 ms at the least. The
// normal close is measured just before each case, in the same run, so that a loaded machine slows
// both; the bound lies between, with room for the load, which grows with the normal close. The
// figure itself is bench/close_time's.
int run_close_after_held_space(const Options& options) {
    constexpr milliseconds pause_under_way{300};
    constexpr milliseconds least_room{350};
    for (const int presses : {25, 75}) {
        const milliseconds normal = [&] {
            Game game(options.game, {});
            return close_and_expect_clean_exit(game);
        }();
        const milliseconds extra_bound = pause_under_way + std::max(least_room, normal);
        Game game(options.game, {});
        SoakCounts counts;
        Masher(game.x, counts).held_space(presses);
        expect(wait_for_look(game, BoxLook::blank, milliseconds(10'000)),
               "a held space never blanked the row");
        // Well inside the backlog: a second of it, with its nested pauses, is worked off.
        pause_for(milliseconds(1000));
        game.expect_alive();
        const milliseconds took = close_and_expect_clean_exit(game);
        std::printf(
            "close after %d held-space presses: ended %lld ms after the close (a normal close %lld "
            "ms), status 0, nothing printed\n",
            presses, static_cast<long long>(took.count()), static_cast<long long>(normal.count()));
        expect(took - normal < extra_bound,
               "the game took " + std::to_string(took.count()) + " ms to end after the close, " +
                   std::to_string(normal.count()) + " ms after a normal close");
    }
    return 0;
}

}  // namespace zindrav::x11
