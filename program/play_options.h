#pragma once

#include <optional>

#include "drill/drill.h"

namespace zindrav {

// What a player may ask of one run on the command line.
struct PlayOptions {
    Flashing flashing = Flashing::on;
};

inline constexpr const char* play_usage = "zindrav [--no-flashing]";

// Reads what Qt has left of the command line. A word it does not know is refused, with the usage
// on stderr, rather than ignored: a mistyped --no-flashing must not leave the flashing on unseen.
std::optional<PlayOptions> read_play_options(int argc, char** argv);

}  // namespace zindrav
