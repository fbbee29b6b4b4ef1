#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/bytes.h"

namespace zindrav {

// A sound in the device's format, ready to mix: interleaved signed 16-bit samples in the
// machine's byte order, held here or, when a WAV file needed no conversion, left in it.
struct MixSound {
    explicit MixSound(Bytes converted) : storage(std::move(converted)), samples(storage) {}
    explicit MixSound(ByteView as_is) : samples(as_is) {}
    MixSound(const MixSound&) = delete;
    MixSound& operator=(const MixSound&) = delete;

    const Bytes storage;
    const ByteView samples;
    // Voices playing it and requests to play it not yet taken up; it may be freed at 0.
    std::atomic<int> users{0};
};

// Mixes up to voice_count sounds at once into the device's buffer. start() comes from one thread
// at a time and never waits: a request is taken up by the next mix() on the device's thread, in
// the lowest free voice, or dropped when every voice is busy, so that nothing playing is cut.
class VoiceMixer {
  public:
    // Clicks at auto-repeat rate over long streak sounds all fit.
    static constexpr int voice_count = 128;

    // False when the sound was dropped at once: too many requests are already waiting.
    bool start(MixSound& sound);
    // Ends every voice at the next mix().
    void halt();
    // Fills the device's buffer (signed 16-bit samples) with the sum of every voice, clipped.
    void mix(std::uint8_t* stream, std::size_t bytes);
    // Voices sounding and requests waiting.
    int playing() const { return m_playing.load(std::memory_order_acquire); }
    // Forgets every voice and request; only while mix() cannot run.
    void clear();

  private:
    struct Voice {
        MixSound* sound = nullptr;
        std::size_t next = 0;  // in samples
    };

    void take_requests();
    void end(Voice& voice);
    void add_voices(std::int32_t* sum, std::size_t count);

    std::array<Voice, voice_count> m_voices{};
    // A ring of requests: start() writes at m_head, mix() reads at m_tail.
    static constexpr std::size_t queue_size = 2 * voice_count;
    std::array<MixSound*, queue_size> m_queue{};
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
    std::atomic<int> m_playing{0};
    std::atomic<bool> m_halt{false};
};

}  // namespace zindrav
