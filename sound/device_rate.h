#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.h"

namespace zindrav {

// The sample rate that most of the WAV files' samples (by size) are at; nothing when none can be
// played. A device opened at that rate plays those files as they are, with no converted copy.
std::optional<std::uint32_t> dominant_sample_rate(const std::vector<ByteView>& wavs);

// Frames in a device buffer that lasts what 1024 frames do at 44.1 kHz (about 23 ms) or less, as
// a power of two: a click is heard with its key at any rate. Half that is about one period of
// PipeWire 1.4's graph, which then runs out of the game's sound between periods and leaves gaps.
int buffer_frames_for(int rate);

}  // namespace zindrav
