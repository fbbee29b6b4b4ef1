#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "input/pad_press_queue.h"
#include "program/pad_delivery.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

constexpr std::size_t bound = PadPressQueue::default_capacity;

// Counts the queued calls that reach the window.
class CallCounter : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) ++count;
        return false;
    }
};

// The real window and key queue, fed by the pad delivery from a thread of its own as the pad
// reader feeds it; the presses are numbered in the order pressed.
class PadFloodTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&layer.window()));
        layer.window().installEventFilter(&calls);
    }
    void TearDown() override {
        layer.window().removeEventFilter(&calls);
        WindowTest::TearDown();
    }

    // Runs the event loop until it hands the key handler nothing more, or more than the limit.
    void run_until_quiet(std::size_t limit) {
        for (;;) {
            const std::size_t seen = handled.size();
            const int calls_seen = calls.count;
            ASSERT_TRUE(run_for_ticks_of(10, 3));
            if (handled.size() == seen && calls.count == calls_seen) return;
            if (handled.size() > limit) return;
        }
    }
    // The presses handed on come in the order pressed, and the first ones pressed are among them:
    // a press that waits is never pushed out by a later one.
    void expect_the_oldest_in_order() const {
        ASSERT_GE(handled.size(), bound);
        for (std::size_t i = 0; i < bound; ++i) EXPECT_EQ(handled[i], static_cast<int>(i));
        for (std::size_t i = 1; i < handled.size(); ++i) ASSERT_LT(handled[i - 1], handled[i]) << i;
    }

    CallCounter calls;
    std::vector<int> handled;
};

TEST_F(PadFloodTest, AFloodWhileTheWindowIsBusyLeavesOnlyTheBoundBehind) {
    layer.keys().set_handler([this](const KeyPress& press) { handled.push_back(press.key_code); });
    const KeyHandler deliver = pad_delivery(layer);
    constexpr int pressed = 20'000;
    // The event loop does not run meanwhile, as during a handler's pause.
    std::thread reader([&deliver] {
        for (int i = 0; i < pressed; ++i) deliver({i, 0});
    });
    reader.join();
    run_until_quiet(4 * bound);

    EXPECT_LE(static_cast<std::size_t>(calls.count), bound);
    ASSERT_LE(handled.size(), bound);
    expect_the_oldest_in_order();
}

// As a space press does: each press pumps events four times, where the next presses nest up to
// the key queue's limit, then pauses. The pad goes on pressing until well into the nesting.
TEST_F(PadFloodTest, AFloodBehindNestedPausesLeavesOnlyTheBoundBehind) {
    constexpr std::size_t handled_during_flood = 40;
    const KeyHandler deliver = pad_delivery(layer);
    std::atomic<bool> stop{false};
    std::atomic<int> pressed{0};
    std::thread reader([&] {
        // Paced a little, so that a flood that is not bounded stays small enough to measure.
        for (int i = 0; i < 2'000'000 && !stop; ++i) {
            deliver({i, 0});
            pressed = i + 1;
            if (i % 32 == 31) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::size_t handled_at_end = 0;
    std::size_t most_in_key_queue = 0;
    layer.keys().set_handler([&](const KeyPress& press) {
        handled.push_back(press.key_code);
        most_in_key_queue = std::max(most_in_key_queue, layer.keys().waiting());
        if (handled.size() == handled_during_flood) {
            stop = true;
            reader.join();
            handled_at_end = handled.size();
        }
        // Plainly past the bound, the rest of a backlog runs through without its pauses.
        if (handled_at_end > 0 && handled.size() > handled_at_end + 4 * bound) return;
        for (int pass = 0; pass < 4; ++pass) layer.process_events();
        layer.sleep_ms(2);
    });
    const bool flood_ended = wait_until([&] { return handled_at_end > 0; });
    if (!flood_ended) {
        stop = true;
        reader.join();
    }
    ASSERT_TRUE(flood_ended);
    run_until_quiet(handled_at_end + 4 * bound);

    // The pad outran the window, so the bound was reached.
    EXPECT_GT(static_cast<std::size_t>(pressed.load()), handled.size() + bound);
    // What waited when the pad stopped: the queue's presses and the one the key queue may hold
    // past its limit.
    EXPECT_LE(handled.size() - handled_at_end, bound + 1);
    EXPECT_LE(most_in_key_queue, bound);
    expect_the_oldest_in_order();
}

}  // namespace
}  // namespace zindrav::testing
