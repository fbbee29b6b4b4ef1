#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/device_format.h"
#include "sound/stream_identity.h"
#include "sound/voice_mixer.h"

namespace zindrav {

// What a sink's real-time side reaches: the mixer it plays, and the frames it asked for last.
// The sink calls fill() on its own thread, at the server's pace; fill() takes no lock, allocates
// nothing and never waits.
struct DeviceFeed {
    explicit DeviceFeed(VoiceMixer& m) : mixer(m) {}
    void fill(std::uint8_t* stream, std::size_t bytes, int frames) {
        callback_frames.store(frames, std::memory_order_relaxed);
        mixer.mix(stream, bytes);
    }

    VoiceMixer& mixer;
    std::atomic<int> callback_frames{0};
};

// What the game asks of a sink when it opens one.
struct SinkRequest {
    // The rate asked for; the server converts it to its own.
    int frequency = 44100;
    // SDL's buffer, in frames at that rate.
    int buffer_frames = 1024;
    // How far ahead of the speakers the servers' own libraries play: short enough that a click
    // comes with its key, long enough that a busy machine leaves no hole. PipeWire's graph runs
    // in cycles of the node latency, and plays one cycle while the next is mixed; PulseAudio
    // keeps the target length queued and asks for a quarter of it at a time: at 8 ms, a busy
    // machine left holes in 15 % of the tones on PulseAudio 16; at 12 ms in none of 40.
    std::chrono::microseconds node_latency{5333};
    std::chrono::microseconds target_length{12000};
    StreamIdentity identity;
};

// One open stream to the speakers, playing what the feed's mixer mixes until it is destroyed.
// Opening and closing may wait on the server, so both belong off the event thread.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // The mixer is no longer called once the destructor has returned.

    virtual const DeviceFormat& format() const = 0;
    // True once the stream is gone for good: the server died or the device went away.
    virtual bool lost() const = 0;
};

// What an open came to: a sink, or none, and then whether a server was there at all. A server
// that is there but does not answer (frozen, starting) is waited for rather than passed over.
template <typename Sink>
struct SinkOpening {
    std::unique_ptr<Sink> sink;
    bool server_there = false;
};

}  // namespace zindrav
