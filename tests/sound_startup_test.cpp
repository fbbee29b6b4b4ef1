// The device is opened and the sounds given at construction are converted on a thread of their
// own, while the caller goes on: calls made at once race with that thread and must be safe (a play
// is dropped until the device is ready), and once it is ready every call works. Only the public
// interface is used; the thread-checked build runs these too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "common/sdl_setup.h"
#include "constant_wav.h"
#include "disk_audio_file.h"
#include "sound/sound_conversion.h"
#include "sound/sound_output.h"

namespace zindrav {
namespace {

// Stereo 16-bit at 22.05 kHz, so each needs converting to the 44.1 kHz device; one level each.
Bytes constant_wav(int frames, std::int16_t level) {
    return testing::constant_wav(22050, frames, level);
}

class SoundStartup : public ::testing::Test {
  protected:
    void SetUp() override {
        audio.use_here();
        prepare_sdl();
        // Two seconds each, as long as the longest built-in sounds.
        for (std::int16_t level = 1000; level <= 8000; level += 1000)
            sounds.push_back(constant_wav(44100, level));
        for (const Bytes& sound : sounds) preloads.emplace_back(sound);
    }

    // Whether the device has played about the level, within a generous deadline.
    bool heard(std::int16_t level) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::int16_t> samples = audio.samples();
            // Resampling may move a constant level by a step or two.
            if (std::any_of(samples.begin(), samples.end(), [level](std::int16_t sample) {
                    return std::abs(sample - level) <= 50;
                }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    testing::DiskAudioFile audio;
    std::vector<Bytes> sounds;
    std::vector<ByteView> preloads;
};

TEST_F(SoundStartup, CallsRightAfterConstructionAreSafeAndWorkOnceReady) {
    struct Case {
        const char* name;
        std::function<void(SoundOutput&, const std::vector<ByteView>&)> act;
        std::int16_t level;  // what is heard afterwards
    };
    const Case cases[] = {
        {"the first sound played at once",
         [](SoundOutput& out, const auto& p) { out.play(p.front()); }, 1000},
        {"the last sound played at once",
         [](SoundOutput& out, const auto& p) { out.play(p.back()); }, 8000},
        {"a sound preloaded again, then played",
         [](SoundOutput& out, const auto& p) {
             out.preload(p[2]);
             out.play(p[2]);
         },
         3000},
        {"the format asked first",
         [](SoundOutput& out, const auto& p) {
             if (out.is_open()) {
                 ASSERT_TRUE(out.device_format());
             }
             out.play(p[4]);
         },
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundOutput output(preloads);
        c.act(output, preloads);
        ASSERT_TRUE(output.wait_until_open(std::chrono::seconds(10)));
        ASSERT_TRUE(output.device_format());
        c.act(output, preloads);
        EXPECT_TRUE(heard(c.level));
        output.stop();
        EXPECT_FALSE(output.is_open());
    }
}

// A stop asked while the sounds are being converted is answered between two of them, so that the
// close never waits for the whole conversion, and a keeper is never left behind in the middle of
// it.
TEST_F(SoundStartup, AStopWhileConvertingIsAnsweredBetweenTwoSounds) {
    using Clock = std::chrono::steady_clock;
    std::vector<Bytes> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(constant_wav(44100, static_cast<std::int16_t>(100 + i)));
    const std::vector<ByteView> views(many.begin(), many.end());
    // The reference, in this run: converting all of them to the device's format, here.
    const auto converting = Clock::now();
    for (ByteView wav : views)
        ASSERT_TRUE(
            convert_sound(wav, {.frequency = 44100, .format = signed_16_bit, .channels = 2}));
    const auto all_converted = Clock::now() - converting;

    SoundOutput output(views);
    // A third of the way through, when the device has long been open.
    std::this_thread::sleep_for(all_converted / 3);
    const auto asked = Clock::now();
    EXPECT_TRUE(output.stop(std::chrono::seconds(30)));
    EXPECT_LT(Clock::now() - asked, all_converted / 4);
    EXPECT_FALSE(output.is_open());
}

TEST_F(SoundStartup, ClosingOrEndingWhileConvertingIsClean) {
    {
        SoundOutput output(preloads);
        output.stop();
        EXPECT_FALSE(output.is_open());
        output.play(preloads.front());  // dropped in silence
    }
    {
        // Made and gone while converting.
        SoundOutput output(preloads);
    }
    // Opening again after both works as the first time.
    SoundOutput output(preloads);
    ASSERT_TRUE(output.wait_until_open(std::chrono::seconds(10)));
    output.play(preloads[5]);
    EXPECT_TRUE(heard(6000));
}

}  // namespace
}  // namespace zindrav
