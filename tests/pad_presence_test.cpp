/*
 * Checks how devices are told to be gamepads or not from the capability files sysfs lists, and how
 * a watch on a folder reports that a node arrived there. The first tests parse capability texts
 * directly; the next build small class folders in a temporary directory and ask pad_plugged_in
 * about them. The watch tests construct a PadArrivalWatch, change or read its folder, then call
 * wait, so what arrives between the two must be remembered. A StopSignal's fd ends a wait early
 * and comes before a node.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "input/pad_arrival_watch.h"
#include "input/pad_presence.h"
#include "input/stop_signal.h"

namespace zindrav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Wake = PadArrivalWatch::Wake;

// m_folder is built from m_dir's path, so m_dir must stay declared first: members are initialised
// in the order of their declaration.
class TempFolderTest : public ::testing::Test {
  protected:
    sound_server::TempDir m_dir{"pad_presence"};
    const fs::path m_folder{m_dir.path()};
};

CapabilityBits bits_of(const std::vector<int>& codes) {
    CapabilityBits bits;
    for (const int code : codes) bits.set(static_cast<std::size_t>(code));
    return bits;
}

const std::vector<int> xbox_pad_buttons = {BTN_SOUTH, BTN_EAST,   BTN_NORTH,  BTN_WEST,
                                           BTN_TL,    BTN_TR,     BTN_SELECT, BTN_START,
                                           BTN_MODE,  BTN_THUMBL, BTN_THUMBR};

// The kernel prints the highest word first, so a word's place is counted from the end. In the
// first case four 64-bit words follow the top one, which starts at code 4 * 64 = 256; its lowest
// set bit is 48, giving 304, BTN_SOUTH. In 32-bit words nine follow, 9 * 32 = 288, and bit 16
// gives 304 again.
TEST(CapabilityBitsTest, WordsCountFromTheLastWhateverTheirWidth) {
    const struct {
        const char* name;
        const char* text;
        int word_bits;
        std::vector<int> codes;
    } cases[] = {
        {"a pad's buttons in 64-bit words", "7cdb000000000000 0 0 0 0\n", 64, xbox_pad_buttons},
        {"the same in 32-bit words", "7cdb0000 0 0 0 0 0 0 0 0 0\n", 32, xbox_pad_buttons},
        {"the highest word of 64 bits",
         "ffff 0 0 0 0 0 0 0 0 0 0 0\n",
         64,
         {0x2c0, 0x2c1, 0x2c2, 0x2c3, 0x2c4, 0x2c5, 0x2c6, 0x2c7, 0x2c8, 0x2c9, 0x2ca, 0x2cb, 0x2cc,
          0x2cd, 0x2ce, 0x2cf}},
        {"a second word of 32 bits", "1 0\n", 32, {32}},
        {"a second word of 64 bits", "1 0\n", 64, {64}},
        {"no bit set", "0\n", 64, {}},
        {"no newline", "3", 64, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bits = parse_capability_bits(c.text, c.word_bits);
        ASSERT_TRUE(bits.has_value());
        EXPECT_EQ(*bits, bits_of(c.codes));
    }
}

// A text is refused whole, with no partial result. Of the range cases, thirteen 64-bit words put
// bit 0 of the first at 12 * 64 = 768, one past KEY_MAX, and sixteen hex digits cannot fit a word
// of 32 bits.
TEST(CapabilityBitsTest, WhatTheKernelDoesNotPrintIsRefused) {
    const struct {
        const char* name;
        const char* text;
        int word_bits;
    } cases[] = {
        {"an empty text", "", 64},
        {"a lone newline", "\n", 64},
        {"a letter out of hex", "7cdb00000000zz00 0 0 0 0\n", 64},
        {"a prefix", "0x7cdb 0\n", 64},
        {"a sign", "-1\n", 64},
        {"a leading space", " 0\n", 64},
        {"two spaces", "1  0\n", 64},
        {"two newlines", "0\n\n", 64},
        {"a 64-bit word read as 32 bits", "7cdb000000000000 0 0 0 0\n", 32},
        {"a code past the last key", "1 0 0 0 0 0 0 0 0 0 0 0 0\n", 64},
        {"a word width of no kernel", "1 0\n", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parse_capability_bits(c.text, c.word_bits).has_value());
    }
}

// The capability files of an input device, as the kernel prints them; null for a missing file.
struct Device {
    const char* ev;
    const char* key;
    const char* abs;
    const char* properties;
};

// Real devices' capabilities, in 64-bit words.
const Device xbox_pad = {"20000b", "7cdb000000000000 0 0 0 0", "3003f", "0"};
// Four words reach no further than code 255, and the button codes begin at 256, so no key here can
// be taken for a pad's button.
const Device keyboard = {"120013", "402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe",
                         "0", "0"};

// A null text leaves no file and an empty one leaves a file of no bytes; other texts get the
// newline the kernel ends them with. The cases below need the three kept apart.
void write_file(const fs::path& path, const char* text) {
    if (!text) return;
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (*text) file << '\n';
}

// As sysfs has it: eventN's device is a link to the input device that lists the capabilities, and
// the input device is in the class folder too.
void add_device(const fs::path& input_class, int number, const Device& device) {
    const std::string input = "input" + std::to_string(number);
    const fs::path listed = input_class / input / "capabilities";
    fs::create_directories(listed);
    write_file(listed / "ev", device.ev);
    write_file(listed / "key", device.key);
    write_file(listed / "abs", device.abs);
    write_file(listed / "rel", "0");
    write_file(input_class / input / "properties", device.properties);
    const fs::path event = input_class / ("event" + std::to_string(number));
    fs::create_directory(event);
    // The link's target is resolved from inside eventN, so ../inputN lands beside it in the class
    // folder wherever the temporary folder is.
    fs::create_directory_symlink(fs::path("..") / input, event / "device");
}

// Button ranges overlap between kinds. The dance mat has codes 288 to 294, and the 24-button
// mouse, with 272 to 295, has them too, yet one is a pad and the other is not. A missing key or
// properties file, or a key file that does not parse, makes a gamepad count as no pad.
const struct {
    const char* name;
    Device device;
    bool pad;
} device_cases[] = {
    {"a gamepad", xbox_pad, true},
    {"a joystick", {"1b", "fff00000000 0 0 0 0", "30063", "0"}, true},
    {"a dance mat of BTN_TRIGGER to BTN_BASE, no axes",
     {"3", "7f00000000 0 0 0 0", "0", "0"},
     true},
    {"a wheel of BTN_TRIGGER_HAPPY buttons", {"b", "ffff 0 0 0 0 0 0 0 0 0 0 0", "25", "0"}, true},
    {"a keyboard", keyboard, false},
    {"a mouse", {"17", "1f0000 0 0 0 0", "0", "0"}, false},
    {"a mouse of 24 buttons, into BTN_JOYSTICK's codes",
     {"17", "ffffff0000 0 0 0 0", "0", "0"},
     false},
    {"a touchpad", {"b", "e520 10000 0 0 0 0", "260800011000003", "5"}, false},
    {"a tablet's button pad, BTN_A to BTN_C beside a stylus",
     {"b", "800 70000000003ff 0 0 0 0", "10000000103", "0"},
     false},
    {"a pad's motion sensors", {"19", "0", "3f", "40"}, false},
    {"motion sensors with a trigger", {"b", "100000000 0 0 0 0", "3f", "40"}, false},
    {"a gamepad with a garbled key file",
     {"20000b", "7cdb00000000zz00 0 0 0 0", "3003f", "0"},
     false},
    {"a gamepad with an empty key file", {"20000b", "", "3003f", "0"}, false},
    {"a gamepad without a key file", {"20000b", nullptr, "3003f", "0"}, false},
    {"a gamepad without properties", {"20000b", xbox_pad.key, "3003f", nullptr}, false},
};

using PadPresenceTest = TempFolderTest;

TEST_F(PadPresenceTest, EachDeviceIsToldByItsCapabilities) {
    int number = 0;
    for (const auto& c : device_cases) {
        SCOPED_TRACE(c.name);
        const fs::path input_class = m_folder / std::to_string(++number);
        add_device(input_class, 3, c.device);
        EXPECT_EQ(pad_plugged_in(input_class), c.pad);
    }
}

// The others, odd ones among them, do not stop the look before the pad.
TEST_F(PadPresenceTest, APadAmongTheOthersIsFound) {
    int number = 0;
    for (const auto& c : device_cases)
        if (!c.pad) add_device(m_folder, ++number, c.device);
    EXPECT_FALSE(pad_plugged_in(m_folder));

    add_device(m_folder, ++number, xbox_pad);
    EXPECT_TRUE(pad_plugged_in(m_folder));
}

// A pad without an event device has no node a reader could open.
TEST_F(PadPresenceTest, AFolderWithoutEventDevicesHasNoPad) {
    add_device(m_folder, 3, xbox_pad);
    // input3 and its capability files stay: they describe a pad, but without an eventN entry it
    // does not count, and js0 is no substitute.
    fs::remove_all(m_folder / "event3");
    fs::create_directory(m_folder / "js0");
    EXPECT_FALSE(pad_plugged_in(m_folder));
    EXPECT_FALSE(pad_plugged_in(m_folder / "missing"));
    fs::create_directory(m_folder / "empty");
    EXPECT_FALSE(pad_plugged_in(m_folder / "empty"));
}

// A pipe's open would wait for a writer for good.
TEST_F(PadPresenceTest, AKeyFileThatIsAPipeIsRefusedWithoutAWait) {
    // The null leaves the name key free, for mkfifo fails where a file already exists.
    add_device(m_folder, 3, {xbox_pad.ev, nullptr, xbox_pad.abs, xbox_pad.properties});
    ASSERT_EQ(mkfifo((m_folder / "input3" / "capabilities" / "key").c_str(), 0600), 0);
    EXPECT_FALSE(pad_plugged_in(m_folder));
}

class PadArrivalWatchTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_GE(m_stop.fd(), 0);
    }

    StopSignal m_stop;
};

TEST_F(PadArrivalWatchTest, ANodeMadeGivenPermissionsOrMovedInWakesItOnce) {
    const fs::path outside = m_folder / "outside";
    const fs::path inside = m_folder / "inside";
    fs::create_directory(outside);
    fs::create_directory(inside);
    // Both nodes exist before any watch does, so the permissions case is woken by the change of
    // mode alone and the move by the rename alone.
    write_file(inside / "event4", "");
    write_file(outside / "event5", "");
    const struct {
        const char* name;
        void (*arrive)(const fs::path& inside, const fs::path& outside);
    } cases[] = {
        {"made", [](const fs::path& in, const fs::path&) { write_file(in / "event3", ""); }},
        {"given permissions",
         [](const fs::path& in, const fs::path&) {
             fs::permissions(in / "event4", fs::perms::owner_read | fs::perms::group_read);
         }},
        {"moved in", [](const fs::path& in,
                        const fs::path& out) { fs::rename(out / "event5", in / "event5"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PadArrivalWatch watch(inside);
        ASSERT_TRUE(watch.watching());
        // The node arrives before wait is called. The watch must therefore note arrivals from its
        // construction on, or a pad plugged in just before a wait would be missed until the
        // timeout.
        c.arrive(inside, outside);
        EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::node);
        // What it told was read away.
        EXPECT_EQ(watch.wait(m_stop.fd(), 0ms), Wake::timeout);
    }
}

// Other programs read the nodes all the time: a mouse's node is read at every move.
TEST_F(PadArrivalWatchTest, OpeningAndReadingANodeDoNotWakeIt) {
    write_file(m_folder / "event3", "report");
    PadArrivalWatch watch(m_folder);
    std::string report;
    // The temporary stream is opened, read and closed within this statement, so whatever events
    // that causes are over before the wait, and a timeout of zero is enough to see them.
    std::ifstream(m_folder / "event3") >> report;
    ASSERT_EQ(report, "report");
    EXPECT_EQ(watch.wait(m_stop.fd(), 0ms), Wake::timeout);
}

TEST_F(PadArrivalWatchTest, AStopWakesItAndComesBeforeANode) {
    PadArrivalWatch watch(m_folder);
    // The pause makes it likely that the wait has begun, but the result is the same if the stop
    // comes first, as it stays set once given.
    std::thread stopper([this] {
        std::this_thread::sleep_for(20ms);
        m_stop.notify_all();
    });
    EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::stop);
    stopper.join();

    // The stop has not been cleared, so it and the node are both pending here, and the stop wins.
    write_file(m_folder / "event3", "");
    EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::stop);
}

TEST_F(PadArrivalWatchTest, NothingWaitsTheWholeTimeout) {
    PadArrivalWatch watch(m_folder);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(watch.wait(m_stop.fd(), 50ms), Wake::timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST_F(PadArrivalWatchTest, WithoutItsFolderItWaitsOnTheStopFdAlone) {
    PadArrivalWatch watch(m_folder / "missing");
    EXPECT_FALSE(watch.watching());
    // With -1 there is nothing at all to wait on, and the wait must still last its full time, or a
    // caller waiting in a loop would spin.
    for (const int stop_fd : {m_stop.fd(), -1}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(watch.wait(stop_fd, 50ms), Wake::timeout);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    }
    m_stop.notify_all();
    EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::stop);
}

// devtmpfs removes /dev/input with its last node; a pad plugged in later makes a new folder.
TEST_F(PadArrivalWatchTest, ItsFolderRemovedItWakesOnceThenWaitsOnTheStopFdAlone) {
    const fs::path inside = m_folder / "inside";
    fs::create_directory(inside);
    PadArrivalWatch watch(inside);
    fs::remove(inside);
    EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::node);
    EXPECT_FALSE(watch.watching());

    const auto start = std::chrono::steady_clock::now();
    // The dead watch must not keep waking the wait: a second call lasts the full 50 ms, and the
    // stop still ends the next one.
    EXPECT_EQ(watch.wait(m_stop.fd(), 50ms), Wake::timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    m_stop.notify_all();
    EXPECT_EQ(watch.wait(m_stop.fd(), 10s), Wake::stop);
}

}  // namespace
}  // namespace zindrav
