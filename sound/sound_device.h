#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/sdl_setup.h"
#include "sound/stream_identity.h"
#include "sound/voice_mixer.h"

namespace zindrav {

// The format the device plays in, which every sound is converted to.
struct DeviceFormat {
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
    bool operator==(const DeviceFormat&) const = default;
};

// What a device's callback reaches: the mixer it plays, and the frames it asked for last.
struct DeviceFeed {
    explicit DeviceFeed(VoiceMixer& m) : mixer(m) {}
    VoiceMixer& mixer;
    std::atomic<int> callback_frames{0};
};

// One open SDL audio device with SDL's audio started for it. Each output owns its own, so that an
// output left behind by a stalled server never touches the device of the next.
class SoundDevice {
  public:
    // Starts SDL's audio and opens a device that plays what the feed's mixer mixes. May block for
    // as long as a stalled sound server makes it wait, so it belongs off the event thread; no lock
    // is held meanwhile. Nothing when no device opens. The feed must outlive the device.
    static std::unique_ptr<SoundDevice> open(int frequency, int buffer_frames, DeviceFeed& feed);
    // Closes the device, after which the mixer is no longer called, and SDL's audio. May block
    // while the server is stalled.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    const DeviceFormat& format() const { return m_format; }
    // True once SDL has given up the device: the server died or the device went away.
    bool lost() const;

  private:
    SoundDevice(std::uint32_t id, DeviceFormat format, DeviceFeed& feed);

    std::uint32_t m_id;
    DeviceFormat m_format;
    DeviceFeed& m_feed;
};

// The hints that name the stream to the sound server, for prepare_sdl(); also hands libpulse what
// SDL does not pass on. Call before the first open, while no other thread reads the environment.
std::vector<SdlHint> sound_stream_hints(const StreamIdentity& identity);
// True when PULSE_SERVER names a local socket that is not there (yet). Never waits.
bool named_sound_server_missing();

}  // namespace zindrav
