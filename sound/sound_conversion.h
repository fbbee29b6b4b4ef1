#pragma once

#include <optional>

#include "common/bytes.h"
#include "sound/device_format.h"

namespace zindrav {

// The samples of a WAV file in the device's format, ready for the mixer; nothing when the file
// cannot be played. Plain data work: safe on any thread.
std::optional<Bytes> convert_sound(ByteView wav, const DeviceFormat& device);
// The samples of a WAV file that is in the device's format already (whole frames only), so that
// it can be played from where it is; nothing when it needs converting or cannot be played.
std::optional<ByteView> playable_as_is(ByteView wav, const DeviceFormat& device);

}  // namespace zindrav
