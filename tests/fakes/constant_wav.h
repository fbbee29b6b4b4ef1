/*
 * Builds a whole WAV file in memory, header first and then the same value for both channels of
 * every frame, low byte first whatever the host's byte order.
 */
#pragma once

#include <cstdint>

#include "common/bytes.h"

namespace zindrav::testing {

// A stereo 16-bit WAV holding a constant level, so that mixed output can be read as sums.
inline Bytes constant_wav(std::uint32_t rate, int frames, std::int16_t level) {
    // Two channels of two bytes make 4 bytes a frame: 100 frames give 400, and a RIFF size of 436,
    // which leaves out the first 8 bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
    Bytes b;
    b.reserve(44 + data);
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    tag("RIFF"), u32(36 + data), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
    tag("data"), u32(data);
    for (int i = 0; i < frames * 2; ++i) u16(static_cast<std::uint16_t>(level));
    return b;
}

}  // namespace zindrav::testing
