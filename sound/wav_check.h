#pragma once

#include <cstdint>
#include <optional>

#include "common/bytes.h"

namespace zindrav {

// What a playable WAV file holds: its "fmt " body and its samples.
struct WavSound {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t bits_per_sample = 0;
    ByteView samples;  // points into the checked bytes
};

// Checks a whole WAV file held in memory; nothing when it cannot be played. Reads only within
// the given bytes, whatever the sizes inside them claim.
std::optional<WavSound> check_wav(ByteView bytes);

}  // namespace zindrav
