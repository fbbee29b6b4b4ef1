#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "constant_wav.h"
#include "devices/late_devices.h"
#include "disk_audio_file.h"
#include "virtual_pad.h"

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
    const DiskAudioFile audio;
    audio.use_here();
    const Bytes click = constant_wav(44100, 100, 500);
    for (const std::string path : {"/nonexistent/zindrav_devices.so", "libm.so.6"}) {
        SCOPED_TRACE(path);
        LateDevices devices(path, setup_with({click}));
        devices.play(click);
        devices.start([](const KeyPress&) {});
        EXPECT_FALSE(devices.wait_until_loaded(5s));
        devices.play(click);
        // Nothing plays: SDL's disk driver, which any sound would reach, never wrote a sample.
        EXPECT_TRUE(audio.samples().empty());
        EXPECT_TRUE(devices.stop(10s));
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
        EXPECT_TRUE(devices.stop(10s));
    }
}

// A pad SDL already holds in the process (the tests' and the benchmarks' virtual pads live there)
// is read through the module from the start: SDL's pads are loaded only once a pad is there, and
// one in the process is there.
TEST(LateDevices, APadInTheProcessIsReadThroughTheModule) {
    const DiskAudioFile audio;
    audio.use_here();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        testing::VirtualPad pad(testing::VirtualPad::controller);
        ASSERT_TRUE(pad.attached());
        std::atomic<int> ups{0};
        LateDevices devices(ZINDRAV_DEVICES_MODULE, setup_with({}));
        devices.start([&ups](const KeyPress& press) {
            if (press.key_code == keys::up) ++ups;
        });
        ASSERT_TRUE(devices.wait_until_loaded(10s));
        // A tap before the pads' reader is up is not taken; each one is tried again.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (ups.load() == 0 && std::chrono::steady_clock::now() < deadline)
            pad.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        EXPECT_GT(ups.load(), 0) << "the pad's press never arrived";
        EXPECT_TRUE(devices.stop(10s));
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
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

// Opens the named pipe for writing once the reader has it open, at most the limit: -1 then.
int open_once_read(const std::filesystem::path& pipe, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0 || std::chrono::steady_clock::now() > deadline) return writer;
        std::this_thread::sleep_for(1ms);
    }
}

struct GateCase {
    const char* name;
    bool asked_while_starting;  // else once the parts press
};

// The pads' presses pass one gate, which the stop closes first: none reaches the program after
// ask_to_stop(), whether the parts were still starting then or had been pressing for a while,
// though the stand-in's pads press on until they are waited for.
TEST(LateDevices, NoPressArrivesOnceAskedToStopWheneverThePartsStarted) {
    const GateCase cases[] = {{"asked while the parts start", true},
                              {"asked once the parts press", false}};
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DiskAudioFile folder;
        const auto start_pipe = folder.folder() / "start";
        ASSERT_EQ(mkfifo(start_pipe.c_str(), 0600), 0);
        DeviceSetup setup = setup_with({});
        setup.pad_mapping_file = start_pipe.string();
        LateDevices devices(ZINDRAV_PRESSING_DEVICES_MODULE, setup);
        std::atomic<int> arrived{0};
        devices.start([&arrived](const KeyPress&) { ++arrived; });
        // Open at both ends: the parts are starting.
        const int writer = open_once_read(start_pipe, 10s);
        ASSERT_GE(writer, 0) << "the stand-in never started its parts";
        if (c.asked_while_starting) devices.ask_to_stop();
        ASSERT_EQ(write(writer, "g", 1), 1);
        close(writer);
        if (!c.asked_while_starting) {
            ASSERT_TRUE(devices.wait_until_loaded(10s));
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (arrived.load() < 10 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            ASSERT_GE(arrived.load(), 10) << "the stand-in's presses did not arrive";
            devices.ask_to_stop();
        }
        const int at_the_stop = arrived.load();
        // The stand-in presses every millisecond meanwhile.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(arrived.load(), at_the_stop);
        EXPECT_TRUE(devices.stop(10s));
        EXPECT_EQ(arrived.load(), at_the_stop);
        if (c.asked_while_starting) {
            EXPECT_EQ(at_the_stop, 0);
        }
    }
}

}  // namespace
}  // namespace zindrav
