// The game's own start-up, with the first-frame probe added.
// With ZINDRAV_BENCH_VIRTUAL_PAD set, a virtual controller is plugged in for the whole run, so that
// the pad reader runs at its pace with a pad; with ZINDRAV_BENCH_PAD_NODE set too, that pad has a
// silent node (silent_pad_node.cpp). With ZINDRAV_BENCH_STREAK set and a run of some
// seconds, the game is first played to a streak message and its sound, and the CPU is measured
// after that, so that the peak memory covers what a session shows.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "drill/control_names.h"
#include "program/game_start.h"
#include "startup_probe.h"
#include "streak_play.h"

namespace {

// Far more than the two sweeps of the marker a streak of two takes.
constexpr int streak_limit_ms = 15000;

// SDL is looked up at run time, so that this program links no SDL of its own and loads it only
// where a pad is wanted, as the game itself may do. The library stays loaded: the pad stays
// plugged in, and SDL's joystick subsystem up, until the process ends.
void plug_in_virtual_pad() {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    if (!sdl) {
        std::fprintf(stderr, "no virtual pad: %s\n", dlerror());
        return;
    }
    using InitSubSystem = int (*)(Uint32);
    using AttachVirtualEx = int (*)(const SDL_VirtualJoystickDesc*);
    const auto init = reinterpret_cast<InitSubSystem>(dlsym(sdl, "SDL_InitSubSystem"));
    const auto attach =
        reinterpret_cast<AttachVirtualEx>(dlsym(sdl, "SDL_JoystickAttachVirtualEx"));
    if (!init || !attach) {
        std::fprintf(stderr, "no virtual pad: this SDL lacks virtual joysticks\n");
        return;
    }
    // Before the window is shown, so before the device threads start.
    if (init(SDL_INIT_JOYSTICK) != 0) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual controller";
    attach(&desc);
}

}  // namespace

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    const bool streak_wanted = run_seconds > 0 && std::getenv("ZINDRAV_BENCH_STREAK");
    std::unique_ptr<zindrav::bench::FirstFrameProbe> probe;
    std::unique_ptr<zindrav::bench::StreakPlay> play;
    return zindrav::run_game(argc, argv, [&](zindrav::Game& game) {
        zindrav::bench::phase("window built");
        if (std::getenv("ZINDRAV_BENCH_VIRTUAL_PAD")) plug_in_virtual_pad();
        probe = std::make_unique<zindrav::bench::FirstFrameProbe>(game.window(), run_seconds);
        if (streak_wanted) {
            probe->hold();
            play =
                std::make_unique<zindrav::bench::StreakPlay>(game, [&probe](bool shown, double ms) {
                    probe->extra_result += " streak_shown=" + std::to_string(shown ? 1 : 0) +
                                           " streak_ms=" + std::to_string(ms);
                    probe->release();
                });
            QTimer::singleShot(streak_limit_ms, [&probe, &play] {
                if (!play->done()) play->give_up();
            });
        }
        zindrav::DrillTimer* timer = game.window().timer(zindrav::names::marker_timer);
        timer->on_tick = [&probe, &play, drill_tick = timer->on_tick] {
            probe->count_tick();
            drill_tick();
            if (!play) return;
            if (probe->first_frame_seen()) play->start();
            play->after_tick();
        };
    });
}
