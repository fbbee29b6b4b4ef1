#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes.h"

namespace zindrav {

// The sample rate that most of the WAV files' samples (by size) are at; nothing when none can be
// played. A device opened at that rate plays those files as they are, with no converted copy.
std::optional<std::uint32_t> dominant_sample_rate(const std::vector<ByteView>& wavs);

// Frames in a device buffer that lasts what 512 frames do at 44.1 kHz (about 11.6 ms) or less,
// as a power of two: a click is heard with its key at any rate.
int buffer_frames_for(int rate);

}  // namespace zindrav
