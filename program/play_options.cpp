/*
 * Turns the command line into play options, or prints why it was refused and gives nothing.
 */
#include "program/play_options.h"

#include <cstdio>
#include <stdexcept>

#include "common/command_options.h"

namespace zindrav {

std::optional<PlayOptions> read_play_options(int argc, char** argv) {
    bool no_flashing = false;
    try {
        read_options(argc, argv, 1, {{"--no-flashing", &no_flashing}});
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "zindrav: %s\nusage: %s\n", error.what(), play_usage);
        return std::nullopt;
    }
    // The flag is a negative one: left false, it keeps flashing on.
    return PlayOptions{.flashing = no_flashing ? Flashing::off : Flashing::on};
}

}  // namespace zindrav
