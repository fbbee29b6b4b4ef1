#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <SDL_audio.h>

#include "common/sdl_setup.h"
#include "constant_wav.h"
#include "disk_audio_file.h"
#include "sound/sound_conversion.h"
#include "sound/sound_output.h"
#include "sound/wav_check.h"

namespace zindrav {
namespace {

using namespace std::chrono_literals;
using testing::constant_wav;
using testing::DiskAudioFile;

// Generous: the device opens in milliseconds, but a loaded machine may be slow to run its thread.
constexpr auto open_limit = 10s;

void sleep_for_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits until every channel has played out, or the limit; true when they have.
bool wait_until_quiet(const SoundOutput& output, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output.sounds_playing() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        sleep_for_ms(5);
    }
    return true;
}

// SDL's disk driver writes what the device would play into a file. SDL is set up as the device
// module sets it up.
class DiskOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio.use_here();
        prepare_sdl();
    }

    DiskAudioFile audio;
};

TEST_F(DiskOutputTest, OverlappingSoundsAreMixedNotCut) {
    const Bytes low = constant_wav(44100, 8820, 1000);   // 200 ms
    const Bytes high = constant_wav(44100, 4410, 3000);  // 100 ms
    {
        SoundOutput output;
        ASSERT_TRUE(output.wait_until_open(open_limit));
        ASSERT_EQ(output.device_format()->frequency, 44100);
        output.play(low);
        sleep_for_ms(50);
        output.play(high);
        ASSERT_TRUE(wait_until_quiet(output));
    }
    const auto left = audio.left_channel();
    const auto count = [&](std::int16_t level) {
        return std::count(left.begin(), left.end(), level);
    };
    // Each sound sounded whole: alone, together, and low alone again after high ended.
    EXPECT_EQ(count(1000) + count(4000), 8820);
    EXPECT_EQ(count(4000) + count(3000), 4410);
    EXPECT_GT(count(4000), 0);
}

TEST_F(DiskOutputTest, EightQuickClicksAreAllHeardAtFullLength) {
    const Bytes click = constant_wav(44100, 1032, 500);  // 23 ms
    {
        SoundOutput output;
        ASSERT_TRUE(output.wait_until_open(open_limit));
        output.preload(click);
        for (int i = 0; i < 8; ++i) {
            output.play(click);
            sleep_for_ms(5);
        }
        ASSERT_TRUE(wait_until_quiet(output));
    }
    const auto left = audio.left_channel();
    long long total = 0;
    for (std::int16_t s : left) total += s;
    EXPECT_EQ(total, 8LL * 1032 * 500);
}

TEST_F(DiskOutputTest, PastTheLastFreeChannelNewSoundsAreDroppedAndNoneIsCut) {
    const Bytes tone = constant_wav(44100, 4410, 100);  // 100 ms
    constexpr int extra = 5;
    {
        SoundOutput output;
        ASSERT_TRUE(output.wait_until_open(open_limit));
        output.preload(tone);
        for (int i = 0; i < SoundOutput::channel_count + extra; ++i) output.play(tone);
        ASSERT_TRUE(wait_until_quiet(output));
    }
    const auto left = audio.left_channel();
    long long total = 0;
    for (std::int16_t s : left) total += s;
    EXPECT_EQ(total, static_cast<long long>(SoundOutput::channel_count) * 4410 * 100);
}

TEST_F(DiskOutputTest, SoundsOfOtherRatesAreConvertedToTheDevice) {
    const Bytes slow = constant_wav(22050, 2205, 800);  // 100 ms at half the device rate
    {
        SoundOutput output;
        ASSERT_TRUE(output.wait_until_open(open_limit));
        output.play(slow);
        ASSERT_TRUE(wait_until_quiet(output));
    }
    const auto left = audio.left_channel();
    const auto loud =
        std::count_if(left.begin(), left.end(), [](std::int16_t s) { return s > 400; });
    EXPECT_NEAR(static_cast<double>(loud), 4410.0, 60.0);
}

// At the rate of the game's long sounds, those play from their own bytes (no copy is kept), and a
// sound of another rate is converted to the device.
TEST_F(DiskOutputTest, AtTheSoundsOwnRateTheyPlayFromTheirBytesAndOthersAreConverted) {
    Bytes low = constant_wav(22050, 2205, 900);        // 100 ms
    const Bytes click = constant_wav(44100, 441, 50);  // 10 ms
    SoundOutput::Settings settings;
    settings.frequency = 22050;
    settings.buffer_frames = 256;
    {
        SoundOutput output({low, click}, settings);
        ASSERT_TRUE(output.wait_until_open(open_limit));
        ASSERT_EQ(output.device_format()->frequency, 22050);
        // A change to the file's bytes after loading is heard: nothing was copied.
        for (std::size_t i = 44; i + 1 < low.size(); i += 2) low[i] = 0x90;  // 900 becomes 912
        output.play(low);
        ASSERT_TRUE(wait_until_quiet(output));
        output.play(click);
        ASSERT_TRUE(wait_until_quiet(output));
    }
    const auto left = audio.left_channel();
    EXPECT_EQ(std::count(left.begin(), left.end(), std::int16_t{912}), 2205);
    const auto clicked =
        std::count_if(left.begin(), left.end(), [](std::int16_t s) { return s > 25 && s < 100; });
    EXPECT_NEAR(static_cast<double>(clicked), 220.0, 10.0);
}

// A sound server that starts after the game: the disk driver cannot open its file until the
// folder exists, and the output keeps trying until it can. Plays meanwhile never wait: they are
// dropped, not kept back to sound once the device opens.
TEST_F(DiskOutputTest, ADeviceThatCouldNotOpenIsOpenedOnceItCanAndEarlyPlaysAreDropped) {
    std::filesystem::remove_all(audio.folder());
    const Bytes early = constant_wav(44100, 4410, 600);  // 100 ms
    const Bytes tone = constant_wav(44100, 441, 700);    // 10 ms
    SoundOutput::Settings settings;
    settings.retry_interval = 20ms;
    {
        SoundOutput output({early, tone}, settings);
        EXPECT_FALSE(output.wait_until_open(200ms));
        for (int i = 0; i < 100; ++i) output.play(early);
        EXPECT_EQ(output.times_opened(), 0);
        std::filesystem::create_directories(audio.folder());
        ASSERT_TRUE(output.wait_until_open(open_limit));
        EXPECT_EQ(output.times_opened(), 1);
        EXPECT_EQ(output.sounds_playing(), 0);
        output.play(tone);
        ASSERT_TRUE(wait_until_quiet(output));
        EXPECT_TRUE(output.stop(10s));
    }
    const auto left = audio.left_channel();
    EXPECT_EQ(std::count(left.begin(), left.end(), std::int16_t{600}), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), std::int16_t{700}), 441);
}

// A server named by PULSE_SERVER is waited for, so that SDL does not open another driver meanwhile:
// no device opens until its socket is there.
TEST_F(DiskOutputTest, ANamedSoundServerIsWaitedForBeforeAnyDeviceOpens) {
    const auto socket_path = audio.folder() / "native";
    setenv("PULSE_SERVER", ("unix:" + socket_path.string()).c_str(), 1);
    SoundOutput::Settings settings;
    settings.retry_interval = 20ms;
    SoundOutput output({}, settings);
    EXPECT_FALSE(output.wait_until_open(300ms));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(output.wait_until_open(open_limit));
    EXPECT_TRUE(output.stop(10s));
    ::close(listener);
    unsetenv("PULSE_SERVER");
}

TEST(SoundOutput, WithoutADeviceEverySoundIsDroppedQuietly) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    prepare_sdl();
    SoundOutput output;
    EXPECT_FALSE(output.wait_until_open(100ms));
    const Bytes click = constant_wav(44100, 100, 500);
    output.preload(click);
    output.play(click);
    output.play(Bytes{1, 2, 3});
    EXPECT_EQ(output.sounds_playing(), 0);
    EXPECT_TRUE(output.stop(10s));
    EXPECT_FALSE(output.device_format());
}

// Resampling must keep a sound's length and level: SDL's stream keeps back the tail of what it is
// given unless it is pushed out.
TEST(SoundConversion, ResampledSoundsKeepTheirLengthAndLevel) {
    struct Case {
        std::uint32_t rate;
        int frames;
    };
    const DeviceFormat device{44100, AUDIO_S16SYS, 2};
    for (const Case c : {Case{22050, 2205}, Case{48000, 4800}, Case{8000, 800}, Case{44100, 4410},
                         Case{96000, 960}}) {
        SCOPED_TRACE(c.rate);
        const auto converted = convert_sound(testing::constant_wav(c.rate, c.frames, 800), device);
        ASSERT_TRUE(converted);
        const std::size_t expected = static_cast<std::size_t>(c.frames) * 44100 / c.rate;
        EXPECT_EQ(converted->size() / 4, expected);
        std::int16_t middle;
        std::memcpy(&middle, converted->data() + converted->size() / 8 * 4, 2);
        EXPECT_NEAR(middle, 800, 8);
    }
}

}  // namespace
}  // namespace zindrav
