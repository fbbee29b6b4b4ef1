#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "drill/sound_manifest.h"
#include "sound/conversion_bounds.h"

namespace zindrav {
namespace {

constexpr ConversionTarget cd_stereo{44100, 2, 16};
constexpr ConversionTarget dvd_stereo{48000, 2, 16};

// Enough sample bytes for every case; only their count matters here.
const Bytes g_samples((4u << 20) + 4, 0x80);

WavSound sound(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::size_t bytes) {
    return {1, channels, rate, bits, ByteView(g_samples).first(bytes)};
}

TEST(ConversionBounds, AllowOnlySaneRatesChannelsAndSizes) {
    struct Case {
        const char* name;
        WavSound sound;
        ConversionTarget target;
        int work_multiple;
        bool allowed;
    };
    // 8-bit mono at 1 kHz to 48 kHz stereo 16-bit: a converter that holds the whole sound
    // resampled asks for 768 times the input as room.
    const Case cases[] = {
        {"the 3,044-byte WAV: 8-bit mono at 1 Hz", sound(1, 1, 8, 3000), cd_stereo, 1, false},
        {"999 Hz", sound(999, 1, 8, 3000), cd_stereo, 1, false},
        {"1 kHz, the lowest rate", sound(1000, 1, 8, 3000), dvd_stereo, 768, true},
        {"192 kHz, the highest rate", sound(192000, 2, 16, 4000), cd_stereo, 2, true},
        {"192,001 Hz", sound(192001, 2, 16, 4000), cd_stereo, 2, false},
        {"a device at 500 Hz", sound(22050, 2, 16, 4000), {500, 2, 16}, 2, false},
        {"no channel", sound(22050, 0, 16, 4000), cd_stereo, 8, false},
        {"nine channels", sound(22050, 9, 16, 36000), cd_stereo, 8, false},
        {"a device of nine channels", sound(22050, 2, 16, 4000), {44100, 9, 16}, 8, false},
        {"less than one frame", sound(22050, 2, 16, 3), cd_stereo, 8, false},
        {"4-bit samples: no whole byte a frame", sound(22050, 1, 4, 4000), cd_stereo, 8, false},
        {"a device format of no bits", sound(22050, 2, 16, 4000), {44100, 2, 0}, 8, false},
        {"no room asked", sound(22050, 2, 16, 4000), cd_stereo, 0, false},
        // 1 MiB of 16-bit stereo at 22.05 kHz is about 12 s: 4.6 MB at 96 kHz.
        {"converted past the cap", sound(22050, 2, 16, 1u << 20), {96000, 2, 16}, 20, false},
        {"exactly the cap", sound(48000, 2, 16, 4u << 20), dvd_stereo, 1, true},
        {"one frame past the cap", sound(48000, 2, 16, (4u << 20) + 4), dvd_stereo, 1, false},
        // 8-bit mono at 1 kHz to 192 kHz 8-bit mono: about 1536 times the input as room.
        {"room past the cap", sound(1000, 1, 8, 22000), {192000, 1, 8}, 1536, false},
        {"room within the cap", sound(1000, 1, 8, 20000), {192000, 1, 8}, 1536, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conversion_allowed(c.sound, c.target, c.work_multiple), c.allowed) << c.name;
}

TEST(ConversionBounds, LeaveRoomForEveryBuiltInSoundAtAnyDeviceRate) {
    for (const SoundRow& row : sound_manifest) {
        const std::string name(row.file_name);
        std::ifstream in(std::string(ZINDRAV_ASSETS_DIR) + "/sounds/" + name, std::ios::binary);
        const Bytes bytes(std::istreambuf_iterator<char>(in), {});
        const auto checked = check_wav(bytes);
        ASSERT_TRUE(checked) << name;
        // Room even for a converter that holds the whole sound resampled: 22.05 kHz stereo
        // 16-bit to 192 kHz as float (2), ceil(8.7) and a scratch copy (2): 36 times the input.
        for (const int rate : {44100, 48000, 96000, 192000})
            EXPECT_TRUE(conversion_allowed(*checked, {rate, 2, 16}, 36)) << name << " " << rate;
    }
}

}  // namespace
}  // namespace zindrav
