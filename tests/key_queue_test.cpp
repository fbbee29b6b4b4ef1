#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "window/key_queue.h"

namespace zindrav {
namespace {

// A handler that, like the space path, pumps events once per press: each pump delivers the next
// scripted press, the way a held key feeds presses into nested event processing.
struct HeldKey {
    KeyQueue queue{3};
    int remaining = 0;
    int next_code = 0;
    int deepest = 0;
    std::vector<int> handled;

    void pump() {
        if (remaining > 0) {
            --remaining;
            queue.push({next_code++, 0});
        }
    }
    HeldKey() {
        queue.set_handler([this](const KeyPress& press) {
            deepest = std::max(deepest, queue.depth());
            handled.push_back(press.key_code);
            for (int pass = 0; pass < 4; ++pass) pump();
        });
    }
};

TEST(KeyQueue, ALongHeldKeyStaysWithinTheDepthAndKeepsTheOrder) {
    HeldKey held;
    held.remaining = 5000;
    held.queue.push({held.next_code++, 0});

    EXPECT_LE(held.deepest, held.queue.max_depth());
    ASSERT_EQ(held.handled.size(), 5001u);
    for (std::size_t i = 0; i < held.handled.size(); ++i)
        ASSERT_EQ(held.handled[i], static_cast<int>(i));
    EXPECT_EQ(held.queue.waiting(), 0u);
    EXPECT_EQ(held.queue.depth(), 0);
}

TEST(KeyQueue, BelowTheLimitAPressTypedBeforeThePauseNestsOneLevel) {
    KeyQueue queue{3};
    std::vector<std::pair<int, int>> seen;  // code, depth
    bool first = true;
    queue.set_handler([&](const KeyPress& press) {
        seen.push_back({press.key_code, queue.depth()});
        if (first) {
            first = false;
            queue.push({2, 0});  // arrives inside the handler's event processing
        }
    });
    queue.push({1, 0});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST(KeyQueue, ClosedQueueHandlesNothingMore) {
    KeyQueue queue;
    int handled = 0;
    queue.set_handler([&](const KeyPress&) { ++handled; });
    queue.push({1, 0});
    queue.close();
    queue.push({2, 0});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(queue.waiting(), 0u);
}

}  // namespace
}  // namespace zindrav
