#pragma once

#include <memory>

#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"

namespace zindrav {

// A PulseAudio stream through libpulse's own loop thread, fed from the server's write requests:
// the server keeps a short target length queued and asks for a quarter of it at a time, so that a
// late feed still finds three quarters in hand. The feeding thread asks to run real-time.
// PULSE_SERVER and PULSE_LATENCY_MSEC work as for any libpulse client.
class PulseSink final : public AudioSink {
  public:
    // No sink when no server answers, or the stream is not up within the wait.
    static SinkOpening<PulseSink> open(const SinkRequest& request, DeviceFeed& feed,
                                       const SinkOpeningWait& wait);
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    const DeviceFormat& format() const override { return m_format; }
    bool lost() const override;

    struct Parts;

  private:
    PulseSink(std::unique_ptr<Parts> parts, DeviceFormat format);

    std::unique_ptr<Parts> m_parts;
    DeviceFormat m_format;
};

}  // namespace zindrav
