#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "common/sdl_setup.h"
#include "input/pad_reader.h"
#include "virtual_pad.h"

namespace {

// The node the reader is given for every pad. SDL's virtual pads have none, and this machine may
// have no way to make a real one (uinput); a named pipe stands in, written to as the kernel writes
// to a pad's node when SDL's copy of a report is there.
std::string stand_in_node;

}  // namespace

// Takes the place of SDL's own for the reader linked into this program.
extern "C" const char* SDL_JoystickPath(SDL_Joystick*) { return stand_in_node.c_str(); }

namespace zindrav::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t key_up = keys::up;

// The reader with a pad plugged in before it starts, its node a named pipe, and paces so long
// that only the node or the stop can wake it within a test's time.
class PadReaderNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pad_reader_node_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        stand_in_node = m_folder + "/event0";
        ASSERT_EQ(mkfifo(stand_in_node.c_str(), 0600), 0);
        // Held up by the test too, so that the pad can be plugged in before the reader starts.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        m_pad = std::make_unique<VirtualPad>(VirtualPad::controller);
        ASSERT_TRUE(m_pad->attached());

        PadReader::Settings settings;
        settings.active_for = 0ms;
        settings.resting_pace = 60s;
        settings.idle_pace = 60s;
        prepare_sdl();
        m_reader = std::make_unique<PadReader>(
            [this](const KeyPress& press) {
                m_last_key.store(press.key_code);
                ++m_delivered;
            },
            settings);
        ASSERT_TRUE(m_reader->wait_until_running(5s));
        ASSERT_TRUE(wait_until([this] { return m_reader->open_pads() == 1; }));
        m_writer = open(stand_in_node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_writer, 0) << "the reader did not open the pad's node";
    }
    void TearDown() override {
        if (m_writer >= 0) close(m_writer);
        // A hang guard only: the program's own close deadline is measured in bench/.
        if (m_reader) {
            EXPECT_TRUE(m_reader->stop(10s));
        }
        m_reader.reset();
        m_pad.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        std::filesystem::remove_all(m_folder);
    }

    template <typename Condition>
    static bool wait_until(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void report() {
        const char packet[24] = {1};
        ASSERT_EQ(write(m_writer, packet, sizeof packet), static_cast<ssize_t>(sizeof packet));
    }

    std::string m_folder;
    std::unique_ptr<VirtualPad> m_pad;
    std::unique_ptr<PadReader> m_reader;
    int m_writer = -1;
    std::atomic<int> m_delivered{0};
    std::atomic<std::int32_t> m_last_key{0};
};

TEST_F(PadReaderNodeTest, APressWhileThePadRestsIsDeliveredWhenItsNodeSpeaks) {
    for (int press = 1; press <= 3; ++press) {
        m_pad->put_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        report();
        ASSERT_TRUE(wait_until([&] { return m_delivered.load() == press; })) << "press " << press;
        EXPECT_EQ(m_last_key.load(), key_up);
        // The release sends nothing. set_button waits until the reader's pump has taken it.
        m_pad->put_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
        report();
        ASSERT_TRUE(m_pad->set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false));
        EXPECT_EQ(m_delivered.load(), press);
    }
}

// The paces are a minute long: a stop that waited for one would take that.
TEST_F(PadReaderNodeTest, StoppingWhileThePadRestsEndsTheWaitAtOnce) {
    EXPECT_TRUE(m_reader->stop(10s));
    EXPECT_EQ(m_reader->open_pads(), 0);
}

}  // namespace
}  // namespace zindrav::testing
