#pragma once

#include <optional>

#include "bytes.h"
#include "sound_device.h"

namespace zindrav {

// The samples of a WAV file in the device's format, ready for the mixer; nothing when the file
// cannot be played. Plain data work: safe on any thread.
std::optional<Bytes> convert_sound(ByteView wav, const DeviceFormat& device);

}  // namespace zindrav
