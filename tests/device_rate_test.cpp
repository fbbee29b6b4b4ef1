/*
 * Checks which sample rate is picked from a set of WAV clips of differing length, and how many
 * frames a buffer gets at a given rate.
 */
#include <gtest/gtest.h>

#include "constant_wav.h"
#include "sound/device_rate.h"

namespace zindrav {
namespace {

using testing::constant_wav;

TEST(DeviceRate, TheRateOfMostOfTheSoundIsChosen) {
    const Bytes click = constant_wav(44100, 1000, 1);
    const Bytes long_low = constant_wav(22050, 20000, 1);
    const Bytes short_low = constant_wav(22050, 100, 1);
    const Bytes broken = {1, 2, 3};
    struct Case {
        std::vector<ByteView> wavs;
        std::optional<std::uint32_t> rate;
    };
    // Length decides, not the number of clips: 1000 at 44100 outweighs two clips of 100 at 22050.
    // Unreadable data is passed over, and with nothing else there is no rate.
    const Case cases[] = {
        {{click, long_low}, 22050},
        {{click, short_low}, 44100},
        {{click, short_low, short_low, broken}, 44100},
        {{broken}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(dominant_sample_rate(c.wavs), c.rate);
}

TEST(DeviceRate, BuffersLastAboutTwentyThreeMillisecondsAtAnyRate) {
    struct Case {
        int rate;
        int frames;
    };
    // 1024 frames last 23.2 ms at 44100 Hz and 21.3 ms at 48000 Hz.
    for (const Case c : {Case{44100, 1024}, Case{48000, 1024}, Case{22050, 512}, Case{96000, 2048},
                         Case{11025, 256}, Case{8000, 128}})
        EXPECT_EQ(buffer_frames_for(c.rate), c.frames) << c.rate;
}

}  // namespace
}  // namespace zindrav
