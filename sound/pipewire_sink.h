#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"

namespace zindrav {

// A native PipeWire stream. The graph pulls exactly the frames of its cycle from the mixer, on
// PipeWire's real-time data thread; the stream asks the graph for a short cycle of its own
// (node.latency, which PIPEWIRE_LATENCY overrides).
class PipewireSink final : public AudioSink {
  public:
    // No sink when no PipeWire daemon answers, or the stream is not up within the wait. Where no
    // daemon's socket or no client configuration is there, nothing of libpipewire is built and
    // nothing printed.
    static SinkOpening<PipewireSink> open(const SinkRequest& request, DeviceFeed& feed,
                                          const SinkOpeningWait& wait);
    ~PipewireSink() override;
    PipewireSink(const PipewireSink&) = delete;
    PipewireSink& operator=(const PipewireSink&) = delete;

    const DeviceFormat& format() const override { return m_format; }
    bool lost() const override;

    struct Parts;

  private:
    PipewireSink(std::unique_ptr<Parts> parts, DeviceFormat format);

    std::unique_ptr<Parts> m_parts;
    DeviceFormat m_format;
};

// The node.latency asked for, as PipeWire writes it: frames of its usual 48 kHz graph.
std::string node_latency_for(std::chrono::microseconds latency);

}  // namespace zindrav
