/*
 * Checks that PadPressQueue stays within its capacity, keeps the oldest presses and counts those
 * it drops. Scripted cases step a queue through pushes and takes on one thread; the last test
 * pushes from a second thread while the first takes. Each press carries a running number as its
 * key code, so the codes taken show what was dropped and whether order was kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "input/pad_press_queue.h"

namespace zindrav {
namespace {

// A script of pushes ('p', each the next code from 0) and takes ('t') against a queue.
struct Case {
    const char* name;
    std::size_t capacity;
    std::string script;
    std::vector<int> taken;
    std::size_t dropped;
    std::size_t left;
};

// The third script, ppptpptt with room for 2: 0 and 1 are kept and 2 is dropped, the take gives 0,
// 3 fits and 4 is dropped, then 1 and 3 come out.
const Case cases[] = {
    {"below the bound nothing is dropped", 3, "pptptt", {0, 1, 2}, 0, 0},
    {"a full queue drops the newest and keeps the oldest", 3, "ppppppttt", {0, 1, 2}, 3, 0},
    {"a press taken makes room for one more", 2, "ppptpptt", {0, 1, 3}, 2, 0},
    {"a take from an empty queue gives nothing", 2, "tptt", {0}, 0, 0},
    {"what is not taken still waits", 2, "pppp", {}, 2, 2},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PadPressQueueCases : public ::testing::TestWithParam<Case> {};

TEST_P(PadPressQueueCases, KeepsTheOldestWithinTheBound) {
    const Case& c = GetParam();
    PadPressQueue queue{c.capacity};
    int next = 0;
    std::vector<int> taken;
    for (const char step : c.script) {
        if (step == 'p') {
            queue.push({next++, 0});
        } else if (const auto press = queue.take()) {
            taken.push_back(press->key_code);
        }
        ASSERT_LE(queue.waiting(), c.capacity);
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(queue.dropped(), c.dropped);
    EXPECT_EQ(queue.waiting(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PadPressQueueCases, ::testing::ValuesIn(cases),
                         [](const auto& info) {
                             // GoogleTest refuses names with spaces or punctuation, and the names
                             // must stay distinct once these are gone.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A reader's thread pressing as fast as it can against an event thread taking: the bound holds
// at every look, and what comes out is in order, the first presses among it, none lost uncounted.
TEST(PadPressQueue, AFloodFromAnotherThreadStaysWithinTheBoundInOrder) {
    constexpr int pushed = 200'000;
    PadPressQueue queue;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int i = 0; i < pushed; ++i) queue.push({i, 0});
        done = true;
    });
    std::vector<int> taken;
    std::size_t most_waiting = 0;
    for (;;) {
        // Read before the queue is emptied: when done is already true, no push can follow and this
        // round takes all that is left. Read afterwards, presses pushed between the last take and
        // the look could stay behind.
        const bool last_round = done.load();
        most_waiting = std::max(most_waiting, queue.waiting());
        while (const auto press = queue.take()) taken.push_back(press->key_code);
        if (last_round) break;
        std::this_thread::yield();
    }
    reader.join();

    EXPECT_LE(most_waiting, queue.capacity());
    EXPECT_EQ(taken.size() + queue.dropped(), static_cast<std::size_t>(pushed));
    // The first presses, up to the capacity, cannot meet a full queue, so they come out in any
    // run.
    ASSERT_GE(taken.size(), queue.capacity());
    for (std::size_t i = 0; i < queue.capacity(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i));
    for (std::size_t i = 1; i < taken.size(); ++i) ASSERT_LT(taken[i - 1], taken[i]) << i;
}

}  // namespace
}  // namespace zindrav
