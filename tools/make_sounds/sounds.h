#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp.h"

namespace zindrav::tools {

struct Sound {
    std::string file_name;
    std::uint32_t rate;
    dsp::Channel left;
    dsp::Channel right;
    // Written as a trailing "SyLp" chunk; players ignore it.
    bool has_loop_record;
};

std::vector<Sound> make_all_sounds();

// Body of the "SyLp" chunk for a sound of `frames` frames.
std::vector<std::uint8_t> loop_record(std::size_t frames, std::uint32_t rate);

}  // namespace zindrav::tools
