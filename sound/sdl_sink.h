#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/sdl_setup.h"
#include "sound/audio_sink.h"

namespace zindrav {

// SDL's audio, for where no sound server answers (plain ALSA) or SDL's driver is named. Each
// output owns its own, so that an output left behind by a stalled server never touches the
// device of the next.
class SdlSink final : public AudioSink {
  public:
    // Starts SDL's audio and opens a device that plays what the feed's mixer mixes. May block
    // for as long as a stalled sound server makes it wait; no lock is held meanwhile. Nothing
    // when no device opens. The feed must outlive the sink.
    static std::unique_ptr<SdlSink> open(const SinkRequest& request, DeviceFeed& feed);
    // Closes the device and SDL's audio. May block while the server is stalled.
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    const DeviceFormat& format() const override { return m_format; }
    bool lost() const override;

  private:
    SdlSink(std::uint32_t id, DeviceFormat format, DeviceFeed& feed);

    std::uint32_t m_id;
    DeviceFormat m_format;
    DeviceFeed& m_feed;
};

// The hints that name the stream to the sound server, for prepare_sdl(). What SDL does not pass on
// goes through the environment: see set_stream_environment().
std::vector<SdlHint> sound_stream_hints(const StreamIdentity& identity);

}  // namespace zindrav
