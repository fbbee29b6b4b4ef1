#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// A WAV of the given layout holding these samples, interleaved; 8-bit samples are the bytes.
Bytes sample_wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                 const std::vector<int>& samples) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size()) * (bits / 8u);
    const std::uint16_t frame = static_cast<std::uint16_t>(channels * bits / 8);
    Bytes b;
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    tag("RIFF"), put(36 + bytes, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(1, 2), put(channels, 2), put(rate, 4), put(rate * frame, 4);
    put(frame, 2), put(bits, 2);
    tag("data"), put(bytes, 4);
    for (const int s : samples) put(static_cast<std::uint32_t>(s), bits / 8);
    return b;
}

std::vector<std::int16_t> samples_of(const Bytes& pcm) {
    std::vector<std::int16_t> out(pcm.size() / 2);
    std::memcpy(out.data(), pcm.data(), out.size() * 2);
    return out;
}

// Every device layout gets each channel from the right place, and 8-bit sound its full level:
// sample for sample at the sound's own rate, and through the resampler at twice that.
TEST(SoundConversion, ChannelsAndSampleSizesMapToTheDevicesLayout) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::vector<int> levels;  // one a channel of the sound
        int device_channels;
        std::vector<int> expected;  // one a channel of the device
    };
    const Case cases[] = {
        {"stereo to stereo", 16, {1000, -2000}, 2, {1000, -2000}},
        {"mono to six channels", 16, {-1500}, 6, {-1500, -1500, -1500, -1500, -1500, -1500}},
        {"four channels to mono", 16, {100, 200, 300, -400}, 1, {50}},
        {"three channels to five", 16, {100, 200, 600}, 5, {100, 200, 600, 300, 300}},
        {"eight channels to stereo", 16, {1, 2, 3, 4, 5, 6, 7, 8}, 2, {1, 2}},
        {"8-bit stereo to stereo", 8, {0xc0, 0x40}, 2, {16384, -16384}},
        {"8-bit extremes", 8, {0x00, 0xff}, 2, {-32768, 32512}},
        {"8-bit mono to mono", 8, {0x90}, 1, {4096}},
    };
    constexpr int frames = 2000;
    for (const Case& c : cases) {
        std::vector<int> samples;
        for (int f = 0; f < frames; ++f)
            samples.insert(samples.end(), c.levels.begin(), c.levels.end());
        const Bytes wav =
            sample_wav(22050, static_cast<std::uint16_t>(c.levels.size()), c.bits, samples);
        for (const int rate : {22050, 44100}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
            const auto converted = convert_sound(wav, {rate, AUDIO_S16SYS, c.device_channels});
            ASSERT_TRUE(converted);
            const auto out = samples_of(*converted);
            const std::size_t width = c.expected.size();
            ASSERT_EQ(out.size(), frames * (rate / 22050) * width);
            // The middle frame: clear of the resampler's ramps at either end.
            const std::size_t middle = out.size() / width / 2 * width;
            for (std::size_t ch = 0; ch < width; ++ch)
                EXPECT_NEAR(out[middle + ch], c.expected[ch], rate == 22050 ? 0 : 16) << ch;
        }
    }
}

TEST(SoundConversion, OnlyASixteenBitDeviceIsServed) {
    const Bytes click = constant_wav(44100, 441, 500);
    constexpr std::uint16_t unsigned_8_bit = AUDIO_U8;
    EXPECT_FALSE(convert_sound(click, {44100, unsigned_8_bit, 2}));
    EXPECT_FALSE(playable_as_is(click, {44100, unsigned_8_bit, 2}));
    EXPECT_TRUE(playable_as_is(click, {44100, AUDIO_S16SYS, 2}));
}

// A 1 kHz tone keeps its pitch and loudness through the resampler, up and down: a wrong ratio,
// a channel slip or a lost piece changes how often it crosses zero.
TEST(SoundConversion, AResampledToneKeepsItsFrequency) {
    struct Case {
        std::uint32_t from;
        int to;
    };
    for (const Case c :
         {Case{22050, 48000}, Case{44100, 22050}, Case{48000, 44100}, Case{8000, 96000}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        std::vector<int> tone;
        for (std::uint32_t i = 0; i < c.from; ++i) {  // one second
            const double s = 12000.0 * std::sin(2.0 * M_PI * 1000.0 * i / c.from);
            tone.push_back(static_cast<int>(std::lround(s)));
        }
        const auto converted =
            convert_sound(sample_wav(c.from, 1, 16, tone), {c.to, AUDIO_S16SYS, 2});
        ASSERT_TRUE(converted);
        const auto out = samples_of(*converted);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.to) * 2);
        int crossings = 0;
        int peak = 0;
        for (std::size_t i = 2; i < out.size(); i += 2) {
            crossings += (out[i - 2] < 0) != (out[i] < 0);
            // Clear of the ringing where the tone starts and stops.
            if (i > out.size() / 4 && i < out.size() * 3 / 4)
                peak = std::max(peak, std::abs(int{out[i]}));
            EXPECT_EQ(out[i], out[i + 1]);
        }
        EXPECT_NEAR(crossings, 2000, 2);
        EXPECT_NEAR(peak, 12000, 300);
    }
}

}  // namespace
}  // namespace zindrav
