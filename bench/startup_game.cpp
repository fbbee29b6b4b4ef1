// The game's own start-up, with the first-frame probe added.
#include <memory>

#include "control_names.h"
#include "game_start.h"
#include "startup_probe.h"

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    std::unique_ptr<zindrav::bench::FirstFrameProbe> probe;
    return zindrav::run_game(argc, argv, [&](zindrav::Game& game) {
        zindrav::bench::phase("window built");
        probe = std::make_unique<zindrav::bench::FirstFrameProbe>(game.window(), run_seconds);
        zindrav::DrillTimer* timer = game.window().timer(zindrav::names::marker_timer);
        timer->on_tick = [&probe, drill_tick = timer->on_tick] {
            probe->count_tick();
            drill_tick();
        };
    });
}
