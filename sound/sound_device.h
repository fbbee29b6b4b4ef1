#pragma once

#include <cstdint>
#include <optional>

#include "stream_identity.h"
#include "voice_mixer.h"

namespace zindrav {

// The format the device plays in, which every sound is converted to.
struct DeviceFormat {
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
    bool operator==(const DeviceFormat&) const = default;
};

// Hands the names to SDL (and to libpulse, for what SDL does not pass on). Call before the first
// open, while no other thread reads the environment.
void name_sound_stream(const StreamIdentity& identity);

// Starts SDL's audio and opens a device that plays what the mixer mixes. May block for as long as
// a stalled sound server makes it wait, so it belongs off the event thread. Nothing when no
// device opens. The mixer must outlive the device.
std::optional<DeviceFormat> open_sound_device(int frequency, int buffer_frames, VoiceMixer& mixer);
// True when PULSE_SERVER names a local socket that is not there (yet). Never waits.
bool named_sound_server_missing();
// True once SDL has given up the open device: the server died or the device went away.
bool sound_device_lost();
// Closes the device, after which the mixer is no longer called, and SDL's audio. May block while
// the server is stalled.
void close_sound_device();
// Frames the device asks for in one callback, once it has asked; 0 before that.
int device_callback_frames();

}  // namespace zindrav
