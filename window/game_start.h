#pragma once

#include <functional>

#include "game.h"

namespace zindrav {

// Called once the game is built and bound, just before the window is created and shown; lets a
// benchmark watch the real start-up.
using StartHook = std::function<void(Game&)>;

// The whole run: sound opening on a thread of its own, the game built with its window hidden,
// the pads read on a thread of their own, the created event, the window shown, the event loop;
// then the pads closed and every sound stopped once the window is gone.
int run_game(int& argc, char** argv, const StartHook& before_start = {});

}  // namespace zindrav
