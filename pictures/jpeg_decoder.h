#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.h"

namespace zindrav {

// A decoded picture, 24-bit colour, rows top to bottom, three bytes a pixel (R, G, B).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes a JPEG; corrupt, truncated or oversized input gives nothing and never ends the program.
std::optional<RgbImage> decode_jpeg(ByteView bytes);

}  // namespace zindrav
