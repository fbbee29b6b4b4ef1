#pragma once

#include <functional>
#include <optional>

#include "program/game.h"
#include "program/play_options.h"

namespace zindrav {

// Called once the game is built and bound, just before the window is created and shown; lets a
// benchmark watch the real start-up.
using StartHook = std::function<void(Game&)>;

// Reads the program's own options from what Qt has left of the command line; nothing when the
// run cannot go on with them.
using OptionReader = std::function<std::optional<PlayOptions>(int argc, char** argv)>;
inline constexpr int usage_status = 2;

// The whole run: the game built with its window hidden, the created event, the window shown, then
// the sound and the pads loaded once it is on screen, opening on threads of their own; the event
// loop; then the pads and the sound asked to stop while the window is torn down, within one
// deadline, so that every sound has stopped once the window is gone. With a reader, a
// command line it refuses ends the run with usage_status before the window is built; without
// one, the run plays with the defaults and leaves the command line to its caller.
int run_game(int& argc, char** argv, const StartHook& before_start = {},
             const OptionReader& read_options = {});

}  // namespace zindrav
