#pragma once

#include <chrono>
#include <memory>

#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"

namespace zindrav {

// A PulseAudio stream through libpulse's own loop thread, fed from the server's write requests:
// the server keeps a short target length queued and asks for a quarter of it at a time, so that a
// late feed still finds three quarters in hand. The feeding thread asks to run real-time.
// PULSE_SERVER works as for any libpulse client, and PULSE_LATENCY_MSEC up to longest_latency.
class PulseSink final : public AudioSink {
  public:
    // The longest latency PULSE_LATENCY_MSEC gets: libpulse takes the variable over what the game
    // asks for, and a value beyond what a player could mean queued up to the server's 4 MiB (47 s
    // at 22.05 kHz) ahead of the first sound. A larger value is lowered to this one in the
    // environment, where libpulse reads it; one libpulse ignores is left to it.
    static constexpr std::chrono::milliseconds longest_latency{500};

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
