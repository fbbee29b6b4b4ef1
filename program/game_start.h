#pragma once

#include <functional>

#include "program/game.h"

namespace zindrav {

// Called once the game is built and bound, just before the window is created and shown; lets a
// benchmark watch the real start-up.
using StartHook = std::function<void(Game&)>;

// The whole run: the game built with its window hidden, the created event, the window shown, then
// the sound and the pads loaded once it is on screen, opening on threads of their own; the event
// loop; then the pads closed, and every sound stopped once the window is gone.
int run_game(int& argc, char** argv, const StartHook& before_start = {});

}  // namespace zindrav
