#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "dsp.h"

namespace zindrav::tools {

struct Chunk {
    std::array<char, 4> id;
    std::vector<std::uint8_t> body;
};

// Writes 16-bit stereo PCM; `trailing` chunks follow the sample data.
// Throws std::runtime_error when the file cannot be written.
void write_wav(const std::filesystem::path& path, std::uint32_t rate, const dsp::Channel& left,
               const dsp::Channel& right, const std::vector<Chunk>& trailing = {});

}  // namespace zindrav::tools
