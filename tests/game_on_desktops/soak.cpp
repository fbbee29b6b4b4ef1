#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "driver.h"
#include "masher.h"

namespace zindrav::x11 {

namespace {

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int run_soak(const Options& options) {
    Game game(options.game, {});
    XSession& x = game.x;
    SoakCounts counts;
    Masher masher(x, counts);
    const long rss_launch = game.process.rss_kib().value_or(0);

    // A short warm-up first, so that caches filled on first use (glyphs, sounds) are not counted.
    for (int i = 0; i < 150; ++i) masher.act();
    masher.held_space(3);
    expect(wait_settled(game, milliseconds(1500), milliseconds(120'000)).has_value(),
           "the game never settled after the warm-up");
    const long rss_start = game.process.rss_kib().value_or(0);
    expect(rss_start > 0, "no resident memory figure for the game");

    constexpr long burst_every = 2'500;  // key events between held-space bursts
    constexpr int burst_presses = 30;
    long next_burst = counts.key_events + burst_every;
    long rss_peak = rss_start;
    const auto started = Clock::now();
    while (counts.key_events < options.key_events) {
        masher.act();
        if (counts.key_events >= next_burst) {
            masher.held_space(burst_presses);
            next_burst += burst_every;
            rss_peak = std::max(rss_peak, game.process.rss_kib().value_or(0));
            game.expect_alive();
        }
        // Paced a little, so that the X server never holds back the driver for a slow reader.
        if (counts.key_events % 64 < 2) {
            x.flush();
            pause_for(milliseconds(2));
        }
    }
    x.flush();
    const double send_seconds = std::chrono::duration<double>(Clock::now() - started).count();

    // Each queued space press takes its 300 ms pause; wait until the row stands still.
    const auto drained = wait_settled(game, milliseconds(1500), milliseconds(600'000));
    game.expect_alive();
    expect(drained.has_value(), "the row never settled after the soak");
    // A space deals a fresh row, so box 1 is the next to type.
    x.tap(XK_space);
    x.flush();
    expect(wait_settled(game, milliseconds(1000), milliseconds(30'000)) == BoxLook::unlit,
           "a space after the soak did not deal a fresh row");
    expect_an_arrow_lights_box1(game);
    const long rss_end = game.process.rss_kib().value_or(0);
    rss_peak = std::max(rss_peak, rss_end);

    std::printf("soak: %ld key events (%ld space presses) and %ld clicks sent in %.1f s\n",
                counts.key_events, counts.space_presses, counts.clicks, send_seconds);
    std::printf(
        "soak: VmRSS at launch %.1f MiB, after warm-up %.1f MiB, peak %.1f MiB, at end %.1f MiB\n",
        mib(rss_launch), mib(rss_start), mib(rss_peak), mib(rss_end));
    expect(rss_end - rss_start <= options.rss_growth_mib * 1024,
           "resident memory grew by more than " + std::to_string(options.rss_growth_mib) + " MiB");
    close_and_expect_clean_exit(game);
    std::printf(
        "soak: the game answered a correct arrow, then closed with status 0 and printed nothing\n");
    return 0;
}

}  // namespace zindrav::x11
