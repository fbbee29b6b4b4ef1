// The mixer between the game's thread, which starts sounds, and a sink's real-time thread, which
// mixes them: neither takes a lock, and nothing started is lost or freed while it plays. Run
// under the thread checker as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "sound/voice_mixer.h"

namespace zindrav {
namespace {

Bytes constant_samples(std::size_t count, std::int16_t level) {
    Bytes bytes(count * 2);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(bytes.data() + 2 * i, &level, 2);
    return bytes;
}

TEST(MixerThreads, SoundsStartedWhileAnotherThreadMixesAreAllPlayedOrDropped) {
    VoiceMixer mixer;
    MixSound click(constant_samples(96, 1));
    MixSound streak(constant_samples(4096, 1));
    std::atomic<bool> starting{true};
    std::atomic<long> mixed_level{0};
    std::thread device([&] {
        std::vector<std::uint8_t> buffer(128 * 4);
        // Mixes on until the starts are over and every voice has played out.
        while (starting.load() || mixer.playing() > 0) {
            mixer.mix(buffer.data(), buffer.size());
            for (std::size_t i = 0; i < buffer.size(); i += 2) {
                std::int16_t sample;
                std::memcpy(&sample, buffer.data() + i, 2);
                mixed_level.fetch_add(sample, std::memory_order_relaxed);
            }
        }
    });
    long accepted_samples = 0;
    for (int i = 0; i < 20'000; ++i) {
        MixSound& sound = i % 50 == 0 ? streak : click;
        if (mixer.start(sound)) accepted_samples += static_cast<long>(sound.samples.size() / 2);
        if (i % 1000 == 999) mixer.halt();
        if (i % 64 == 0) std::this_thread::yield();
    }
    starting.store(false);
    device.join();
    EXPECT_EQ(click.users.load(), 0);
    EXPECT_EQ(streak.users.load(), 0);
    EXPECT_EQ(mixer.playing(), 0);
    // Clipping aside (each sample is 1), what was mixed never exceeds what was taken up.
    EXPECT_GT(mixed_level.load(), 0);
    EXPECT_LE(mixed_level.load(), accepted_samples);
}

}  // namespace
}  // namespace zindrav
