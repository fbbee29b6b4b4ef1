#pragma once

#include <cstdint>

namespace zindrav {

// SDL's code for signed 16-bit samples in the machine's byte order (AUDIO_S16SYS on the
// little-endian machines the game is built for): what every sink plays and the mixer sums.
inline constexpr std::uint16_t signed_16_bit = 0x8010;

// The format a sink plays in, which every sound is converted to.
struct DeviceFormat {
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
    bool operator==(const DeviceFormat&) const = default;
};

}  // namespace zindrav
