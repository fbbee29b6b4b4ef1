/*
 * Hands play requests from the caller's thread to the device's thread through a lock-free ring and
 * sums the sounding voices into the device's buffer. start() publishes a slot with a release store
 * of m_head, which take_requests() acquires before it reads the slot; m_tail hands used slots back
 * the same way. A sound's users count rises when it is queued and falls once, when its request is
 * dropped or its voice ends.
 */
#include "sound/voice_mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zindrav {

namespace {

// Summed on the stack in pieces of this many samples, so that mixing never allocates.
constexpr std::size_t piece_samples = 1024;

// 128 voices at -32768 sum to -4194304, well within 32 bits, so clipping once after the summing is
// enough.
std::int16_t clipped(std::int32_t sum) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::size_t sample_count(const MixSound& sound) { return sound.samples.size() / 2; }

}  // namespace

bool VoiceMixer::start(MixSound& sound) {
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    // Both counters run on and are reduced only to index a slot, so their difference is the number
    // waiting: 300 - 44 = 256 means full.
    if (head - m_tail.load(std::memory_order_acquire) >= queue_size) return false;
    // Counted before the release store of m_head, so the mixing thread cannot lower a count not
    // yet raised.
    sound.users.fetch_add(1, std::memory_order_relaxed);
    m_playing.fetch_add(1, std::memory_order_relaxed);
    m_queue[head % queue_size] = &sound;
    m_head.store(head + 1, std::memory_order_release);
    return true;
}

void VoiceMixer::halt() { m_halt.store(true, std::memory_order_release); }

void VoiceMixer::end(Voice& voice) {
    // The sound must not be touched through this voice afterwards: at 0 users another thread may
    // free it.
    voice.sound->users.fetch_sub(1, std::memory_order_release);
    voice.sound = nullptr;
    m_playing.fetch_sub(1, std::memory_order_release);
}

void VoiceMixer::take_requests() {
    const std::size_t head = m_head.load(std::memory_order_acquire);
    std::size_t tail = m_tail.load(std::memory_order_relaxed);
    // Each search goes on from the last voice found, as those before it are busy; an empty sound
    // leaves its voice free for the next request.
    auto free_voice = m_voices.begin();
    for (; tail != head; ++tail) {
        MixSound* sound = m_queue[tail % queue_size];
        free_voice = std::find_if(free_voice, m_voices.end(),
                                  [](const Voice& voice) { return voice.sound == nullptr; });
        if (free_voice == m_voices.end() || sample_count(*sound) == 0) {
            sound->users.fetch_sub(1, std::memory_order_release);
            m_playing.fetch_sub(1, std::memory_order_release);
            continue;
        }
        *free_voice = Voice{sound, 0};
    }
    m_tail.store(tail, std::memory_order_release);
}

void VoiceMixer::add_voices(std::int32_t* sum, std::size_t count) {
    for (Voice& voice : m_voices) {
        if (!voice.sound) continue;
        const std::uint8_t* samples = voice.sound->samples.data();
        const std::size_t left = sample_count(*voice.sound) - voice.next;
        const std::size_t n = std::min(left, count);
        for (std::size_t i = 0; i < n; ++i) {
            std::int16_t sample;
            // Copied bytewise because samples left inside a WAV file need not be aligned for
            // 16-bit reads.
            std::memcpy(&sample, samples + 2 * (voice.next + i), 2);
            sum[i] += sample;
        }
        voice.next += n;
        if (voice.next == sample_count(*voice.sound)) end(voice);
    }
}

void VoiceMixer::mix(std::uint8_t* stream, std::size_t bytes) {
    if (m_halt.exchange(false, std::memory_order_acq_rel)) {
        for (Voice& voice : m_voices) {
            if (voice.sound) end(voice);
        }
    }
    take_requests();
    const std::size_t total = bytes / 2;
    for (std::size_t done = 0; done < total; done += piece_samples) {
        const std::size_t count = std::min(piece_samples, total - done);
        std::int32_t sum[piece_samples] = {};
        add_voices(sum, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t sample = clipped(sum[i]);
            std::memcpy(stream + 2 * (done + i), &sample, 2);
        }
    }
}

void VoiceMixer::clear() {
    for (Voice& voice : m_voices) {
        if (voice.sound) end(voice);
    }
    const std::size_t head = m_head.load(std::memory_order_acquire);
    for (std::size_t tail = m_tail.load(std::memory_order_relaxed); tail != head; ++tail) {
        m_queue[tail % queue_size]->users.fetch_sub(1, std::memory_order_release);
        m_playing.fetch_sub(1, std::memory_order_release);
    }
    m_tail.store(head, std::memory_order_release);
    m_halt.store(false, std::memory_order_relaxed);
}

}  // namespace zindrav
