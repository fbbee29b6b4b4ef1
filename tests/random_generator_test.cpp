/*
 * Pins the exact numbers, bound handling and clock seeding of RandomGenerator, so a change to its
 * arithmetic fails here. Comparisons of whole sequences go through draws, which restarts from
 * state 1 on each call; the other tests drive a generator of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drill/random_generator.h"

namespace zindrav {
namespace {

std::vector<std::int32_t> draws(std::int32_t low, std::int32_t high, int count) {
    RandomGenerator random;
    random.set_state(1);
    std::vector<std::int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.random_int(low, high));
    return out;
}

TEST(RandomGenerator, MatchesTheKnownSequencesFromStateOne) {
    // Both bounds are inclusive: 1 and 4 each turn up.
    EXPECT_EQ(draws(1, 4, 8), (std::vector<std::int32_t>{2, 4, 3, 1, 2, 1, 3, 3}));
    EXPECT_EQ(draws(1, 7, 8), (std::vector<std::int32_t>{7, 2, 7, 6, 4, 3, 6, 1}));
}

TEST(RandomGenerator, OddBoundsAreNormalised) {
    EXPECT_EQ(draws(4, 1, 8), draws(1, 4, 8));
    // A negative low bound counts as 0; with both negative, as below, only 0 is left.
    EXPECT_EQ(draws(-3, 2, 8), draws(0, 2, 8));
    EXPECT_EQ(draws(-5, -1, 3), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST(RandomGenerator, EqualBoundsLeaveTheStateAlone) {
    RandomGenerator random;
    random.set_state(77);
    EXPECT_EQ(random.random_int(5, 5), 5);
    // Equal bounds use up no draw, so later numbers don't shift.
    EXPECT_EQ(random.state(), 77u);
}

TEST(RandomGenerator, WideSpanIsCappedAndStaysInRange) {
    RandomGenerator random;
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t value = random.random_int(0, 2147483647);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
    }
}

TEST(RandomGenerator, ReseedsWithinOneMillisecondDiffer) {
    RandomGenerator random;
    random.seed_from_clock(1000);
    EXPECT_EQ(random.state(), 1000u);
    // The offset grows by the new state's low byte plus 100: 232 + 100 = 332, then 1332 gives 52 +
    // 100, making 484.
    EXPECT_EQ(random.clock_offset(), 332u);
    random.seed_from_clock(1000);
    EXPECT_EQ(random.state(), 1332u);
    EXPECT_EQ(random.clock_offset(), 484u);
}

TEST(RandomGenerator, SeedAndOffsetWrapAt32Bits) {
    RandomGenerator random;
    random.seed_from_clock(0xFFFFFFFFu);
    EXPECT_EQ(random.state(), 0xFFFFFFFFu);
    random.seed_from_clock(0xFFFFFFFFu);
    // offset was 255 + 100 = 355, so the seed wraps to 354.
    EXPECT_EQ(random.state(), 354u);
}

}  // namespace
}  // namespace zindrav
