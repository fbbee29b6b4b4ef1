// The game's own start-up, with the first-frame probe added. With ZINDRAV_BENCH_VIRTUAL_PAD set,
// a virtual controller is plugged in for the whole run, so that the pad reader runs at its pace
// with a pad; with ZINDRAV_BENCH_PAD_NODE set too, that pad has a silent node
// (silent_pad_node.cpp).
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "control_names.h"
#include "game_start.h"
#include "sdl_subsystems.h"
#include "startup_probe.h"

namespace {

void plug_in_virtual_pad() {
    const std::lock_guard lock(zindrav::sdl_subsystem_mutex());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual controller";
    // Stays plugged in, and SDL's joystick subsystem up, until the process ends.
    SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    std::unique_ptr<zindrav::bench::FirstFrameProbe> probe;
    return zindrav::run_game(argc, argv, [&](zindrav::Game& game) {
        zindrav::bench::phase("window built");
        if (std::getenv("ZINDRAV_BENCH_VIRTUAL_PAD")) plug_in_virtual_pad();
        probe = std::make_unique<zindrav::bench::FirstFrameProbe>(game.window(), run_seconds);
        zindrav::DrillTimer* timer = game.window().timer(zindrav::names::marker_timer);
        timer->on_tick = [&probe, drill_tick = timer->on_tick] {
            probe->count_tick();
            drill_tick();
        };
    });
}
