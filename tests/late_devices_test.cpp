#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "constant_wav.h"
#include "devices/late_devices.h"
#include "disk_audio_file.h"

namespace zindrav {
namespace {

using namespace std::chrono_literals;
using testing::constant_wav;
using testing::DiskAudioFile;

DeviceSetup setup_with(std::vector<ByteView> sounds) {
    DeviceSetup setup;
    setup.sounds = std::move(sounds);
    setup.identity.app_name = "late devices test";
    return setup;
}

// Whether SDL's disk driver has written the sample to its file.
bool holds_sample(const DiskAudioFile& audio, std::int16_t level) {
    const std::vector<std::int16_t> samples = audio.samples();
    return std::find(samples.begin(), samples.end(), level) != samples.end();
}

// Plays the tone until the disk driver's file holds it: the device opens on a thread of its own,
// and until then sounds are dropped.
bool heard_within(LateDevices& devices, const Bytes& tone, const DiskAudioFile& audio,
                  std::int16_t level, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        devices.play(tone);
        std::this_thread::sleep_for(50ms);
        if (holds_sample(audio, level)) return true;
    }
    return false;
}

// Neither a module that is missing nor a library that is not the module may stop the game: it
// plays on in silence.
TEST(LateDevices, WithoutTheModuleEverySoundIsDroppedAndStoppingReturnsAtOnce) {
    const Bytes click = constant_wav(44100, 100, 500);
    for (const std::string path : {"/nonexistent/zindrav_devices.so", "libm.so.6"}) {
        SCOPED_TRACE(path);
        LateDevices devices(path, setup_with({click}));
        devices.play(click);
        devices.start([](const KeyPress&) {});
        EXPECT_FALSE(devices.wait_until_loaded(5s));
        devices.play(click);
        EXPECT_TRUE(devices.stop());
    }
}

// The real module, through SDL's disk driver: a sound played once the module is loaded is heard.
TEST(LateDevices, TheModulePlaysSoundsOnceLoaded) {
    const DiskAudioFile audio;
    audio.use_here();
    constexpr std::int16_t level = 1234;
    const Bytes tone = constant_wav(44100, 441, level);
    {
        LateDevices devices(ZINDRAV_DEVICES_MODULE, setup_with({tone}));
        devices.start([](const KeyPress&) {});
        ASSERT_TRUE(devices.wait_until_loaded(10s));
        EXPECT_TRUE(heard_within(devices, tone, audio, level, 10s));
        EXPECT_TRUE(devices.stop());
    }
}

// The pads' start-up stuck in SDL (a joystick device that is a pipe nobody writes) holds nothing
// the sound needs: the sound still plays, and the close gives up on the pads at its deadline.
TEST(LateDevices, AStuckPadStartUpNeitherSilencesTheSoundNorHoldsTheClose) {
    const DiskAudioFile audio;
    const auto pipe = audio.folder() / "joystick";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    setenv("SDL_JOYSTICK_DEVICE", pipe.c_str(), 1);
    audio.use_here();
    constexpr std::int16_t level = 2345;
    const Bytes tone = constant_wav(44100, 441, level);
    {
        LateDevices devices(ZINDRAV_DEVICES_MODULE, setup_with({tone}));
        devices.start([](const KeyPress&) {});
        ASSERT_TRUE(devices.wait_until_loaded(10s));
        EXPECT_TRUE(heard_within(devices, tone, audio, level, 10s));
        EXPECT_FALSE(devices.stop(200ms));
    }
    // A writer lets SDL's open go on; the pads' thread then sees the stop and ends by itself.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
}

}  // namespace
}  // namespace zindrav
