#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/wav_check.h"

namespace zindrav {

// The format a sound is converted to: the device's.
struct ConversionTarget {
    int frequency = 0;
    int channels = 0;
    int bits_per_sample = 0;
};

// Rates outside these are no effect sound: below 1 kHz nothing but a rumble is left, and 192 kHz is
// the highest any sound card offers. Keeping the ratio within 192 also bounds the converter's room.
constexpr std::uint32_t min_sample_rate = 1'000;
constexpr std::uint32_t max_sample_rate = 192'000;
// About 22 s of 48 kHz stereo 16-bit sound; the longest built-in sound takes about 370 KB there.
constexpr std::uint64_t max_converted_bytes = 4u << 20;
// The converter's room for one sound.
constexpr std::uint64_t max_work_bytes = 32u << 20;

// Whether a checked sound may be converted to the target, decided from the sizes alone, before
// anything is allocated. work_multiple is how many times its whole frames the converter needs as
// room besides the result (1 for one that reads them in place, a piece at a time). Refuses any
// sound with no whole frame.
bool conversion_allowed(const WavSound& sound, const ConversionTarget& target, int work_multiple);

}  // namespace zindrav
