/*
 * Checks what the space bar and other non-arrow keys do, depending on whether the row is complete
 * and where the bar stands. On a complete row space is judged as perfect, poor or not at all, and
 * perfect presses build a streak that changes the sound, the message and the speed. On an
 * incomplete row such a key is a miss that ends the streak. Space also pauses and deals a new row
 * whatever the outcome, so the tests script the next row before pressing it.
 */
#include <gtest/gtest.h>

#include "drill_fixture.h"

namespace zindrav::testing {
namespace {

// A perfect press adds one to the streak and a poor one sets it to 0. A press that is not judged
// leaves the streak, the sounds and the verdict label alone.
enum class Expect { not_judged, poor, perfect };

// Both ends of the range are included. A null verdict means that the label must not be written.
struct PositionCase {
    std::int32_t first;
    std::int32_t last;
    Expect judgement;
    const char* verdict;
};

// Every position from 229 to 260, as the player's verdicts go.
const PositionCase position_cases[] = {
    {229, 229, Expect::not_judged, nullptr},     {230, 251, Expect::poor, "发挥: 差"},
    {252, 253, Expect::perfect, "发挥: 良好"},   {254, 255, Expect::perfect, "发挥: 极棒~"},
    {256, 256, Expect::perfect, "发挥: 不错``"}, {257, 259, Expect::poor, "发挥: 差"},
    {260, 260, Expect::not_judged, nullptr},
};

TEST_F(DrillTest, SpaceOnACompleteRowIsJudgedByTheBarPosition) {
    for (const PositionCase& c : position_cases) {
        for (std::int32_t p = c.first; p <= c.last; ++p) {
            SCOPED_TRACE("position " + std::to_string(p));
            start();
            // Starting from 3 gives each outcome its own count: 4 for perfect, 0 for poor and 3
            // for not judged.
            drill.state_for_test().streak_count = 3;
            // The absence check below needs an empty map, since a verdict from the position before
            // would still be in it.
            host.texts.clear();
            ready_for_space(p);
            press(key_space);

            const std::int32_t count = drill.state().streak_count;
            switch (c.judgement) {
                case Expect::perfect:
                    EXPECT_EQ(count, 4);
                    EXPECT_EQ(
                        host.sounds,
                        (std::vector<const std::uint8_t*>{media.sound(SoundRole::streak4).data()}));
                    break;
                case Expect::poor:
                    EXPECT_EQ(count, 0);
                    EXPECT_EQ(
                        host.sounds,
                        (std::vector<const std::uint8_t*>{media.sound(SoundRole::poor).data()}));
                    break;
                case Expect::not_judged:
                    EXPECT_EQ(count, 3);
                    EXPECT_TRUE(host.sounds.empty());
                    break;
            }
            if (c.verdict) {
                EXPECT_EQ(host.texts["透明标签3"], c.verdict);
            } else {
                EXPECT_EQ(host.texts.count("透明标签3"), 0u);
            }
            // Judged or not, every space press deals a new row.
            EXPECT_EQ(host.slept, std::vector<std::int32_t>{300});
            EXPECT_EQ(lit_boxes(), 0);
            // forget_calls() keeps the pauses, and the next position again expects exactly one.
            host.slept.clear();
        }
    }
}

struct StreakCase {
    std::int32_t count;
    int streak_sound;              // 1..5
    const char* message;           // nullptr: the label is left alone
    std::int32_t flash_period;     // -1: not written
    std::int32_t marker_position;  // -1: not written
};

// The rows must stay in rising order from 1, because one drill runs through them and each press
// adds one. The streak sound stays at the fifth from 5 on. The speed-up is written at 7 to 12,
// with the flash period falling from 1100 to 50 and the marker start rising from 60 to 150; 13
// writes neither.
const StreakCase streak_cases[] = {
    {1, 1, nullptr, -1, -1},
    {2, 2, "亲爱的,不错哟~~~~连续完美 2 次", -1, -1},
    {3, 3, "亲爱的,加油~~~~连续完美 3 次", -1, -1},
    {4, 4, "亲爱的,要5啦~~~~连续完美 4 次", -1, -1},
    {5, 5, "亲爱的,棒极了~~~~连续完美 5 次", -1, -1},
    {6, 5, "亲爱的,我纠结~~~~连续完美 6 次", -1, -1},
    {7, 5, "亲爱的,晕..~~~~连续完美 7 次", 1100, 60},
    {8, 5, "有本事继续P!!~~.~~~~连续完美  8 次", 800, 70},
    {9, 5, "有本事继续P!!~~.~~~~连续完美  9 次", 500, 80},
    {10, 5, "有本事继续P!!~~.~~~~连续完美  10 次", 200, 90},
    {11, 5, "有本事继续P!!~~.~~~~连续完美  11 次", 100, 100},
    {12, 5, "有本事继续P!!~~.~~~~连续完美  12 次", 50, 150},
    {13, 5, "有本事继续P!!~~.~~~~连续完美  13 次", -1, -1},
};

TEST_F(DrillTest, PerfectPressesBuildTheStreakWithSoundsMessagesAndSpeedUp) {
    start();
    for (const StreakCase& c : streak_cases) {
        SCOPED_TRACE("streak " + std::to_string(c.count));
        ready_for_space(254);
        // Cleared just before the press, so a period found afterwards was written by this space.
        host.periods.clear();
        // 42 is none of the start positions in the table, so finding it unchanged shows that no
        // jump took place.
        drill.state_for_test().marker_position = 42;
        press(key_space);

        EXPECT_EQ(drill.state().streak_count, c.count);
        EXPECT_EQ(host.sounds, (std::vector<const std::uint8_t*>{
                                   media.sound(streak_sounds.at(c.streak_sound - 1)).data()}));
        if (c.message) {
            EXPECT_TRUE(host.visible_flags["透明标签2"]);
            EXPECT_EQ(host.texts["透明标签2"], c.message);
        } else {
            // This holds because count 1 comes first: the flags are not cleared between cases, and
            // later cases do set this one.
            EXPECT_EQ(host.visible_flags.count("透明标签2"), 0u);
        }
        if (c.flash_period >= 0) {
            EXPECT_EQ(host.periods["时钟2"], c.flash_period);
            EXPECT_EQ(drill.state().marker_position, c.marker_position);
        } else {
            EXPECT_EQ(host.periods.count("时钟2"), 0u);
            EXPECT_EQ(drill.state().marker_position, 42);
        }
        // A perfect press never touches the background.
        EXPECT_EQ(host.background, default_colour);
    }
}

TEST_F(DrillTest, TheMarkerJumpsOnlyAfterThePauseAndTheNewRow) {
    start();
    // The perfect press raises the streak to 7, the first count with a jump, to position 60.
    drill.state_for_test().streak_count = 6;
    ready_for_space(254);
    // The host runs pending callbacks during the pause, which stands in for a timer firing while
    // space is still being handled.
    host.pending.push_back([&] { drill.handle_marker_tick(); });
    drill.state_for_test().marker_position = 200;
    press(key_space);

    // A tick inside the pause moved the marker on from where it stood; the jump came after.
    EXPECT_EQ(host.written_positions, std::vector<std::int32_t>{201});
    // The jump changes the drill's own position without writing to the bar; the next tick moves it
    // on from 60 and writes 61.
    EXPECT_EQ(drill.state().marker_position, 60);
    drill.handle_marker_tick();
    EXPECT_EQ(host.bar_position, 61);
}

TEST_F(DrillTest, BuiltStreakMessageCarriesTheCountInDecimal) {
    start();
    drill.state_for_test().streak_count = 122;
    ready_for_space(256);
    press(key_space);
    EXPECT_EQ(host.texts["透明标签2"], "有本事继续P!!~~.~~~~连续完美  123 次");
}

TEST_F(DrillTest, PoorPressEndsAStreakInTheWrittenOrder) {
    start();
    drill.state_for_test().streak_count = 9;
    // At a streak of 9 a speed-up would put the marker at 80. Finding 123 afterwards shows that
    // neither typing the row nor the poor press moved it.
    drill.state_for_test().marker_position = 123;
    ready_for_space(240);
    press(key_space);

    EXPECT_EQ(host.sounds, (std::vector<const std::uint8_t*>{media.sound(SoundRole::poor).data()}));
    EXPECT_EQ(drill.state().streak_count, 0);
    EXPECT_EQ(drill.state().marker_step, 1);
    EXPECT_EQ(drill.state().marker_position, 123);
    // The first four calls belong to the judgement; the blanking of the boxes follows them and is
    // left out here.
    const std::vector<std::string> poor_steps(host.log.begin(), host.log.begin() + 4);
    EXPECT_EQ(poor_steps,
              (std::vector<std::string>{"set_period 时钟2 0",
                                        "set_background " + std::to_string(default_colour),
                                        "set_visible 透明标签2 0", "set_text 透明标签3 发挥: 差"}));
}

struct MissCase {
    const char* name;
    std::int32_t key;
    bool deals_a_new_row;
};

TEST_F(DrillTest, AnyKeyOtherThanAnArrowOnAnIncompleteRowIsAMiss) {
    const MissCase cases[] = {
        {"letter A", 65, false},  {"Shift alone", 16, false}, {"Ctrl alone", 17, false},
        {"Alt alone", 18, false}, {"Enter", 13, false},       {"space", key_space, true},
    };
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.name);
        start({1, 1, 1, 1, 1, 1, 1, 1});
        press(key_up);
        press(key_up);
        drill.state_for_test().streak_count = 8;
        // The label, background and streak get values that a miss must visibly keep or replace:
        // the old verdict stays, while the colour returns to the default and the streak to 0.
        host.texts["透明标签3"] = "earlier verdict";
        host.background = 0x00123456u;
        // The next row is all 2s against the current 1s, so the first arrow code tells whether a
        // new row was dealt.
        host.scripted_draws.assign(8, 2);
        forget_calls();
        press(c.key);

        EXPECT_EQ(host.sounds,
                  (std::vector<const std::uint8_t*>{media.sound(SoundRole::error).data()}));
        EXPECT_EQ(drill.state().streak_count, 0);
        EXPECT_FALSE(host.visible_flags["透明标签2"]);
        EXPECT_EQ(host.periods["时钟2"], 0);
        EXPECT_EQ(host.background, default_colour);
        EXPECT_EQ(host.texts["透明标签3"], "earlier verdict");
        if (c.deals_a_new_row) {
            EXPECT_EQ(lit_boxes(), 0);
            EXPECT_EQ(drill.state().arrow_code[0], 2);
        } else {
            // The lit boxes stay lit and the player can go on typing.
            EXPECT_EQ(lit_boxes(), 2);
            EXPECT_TRUE(host.slept.empty());
            // Typing goes on at box 3, so a miss by a key other than space costs the streak but
            // not the progress in the row.
            press(key_up);
            EXPECT_EQ(lit_boxes(), 3);
        }
        host.slept.clear();
    }
}

TEST_F(DrillTest, KeysOnACompleteRowRepeatTheSpeedUpWithoutAJudgement) {
    start();
    drill.state_for_test().streak_count = 9;
    type_row();
    for (std::int32_t key : {key_right, 65, 16}) {
        // Set anew for each key, so that reaching 80 again proves that this key repeated the jump
        // for a streak of 9.
        drill.state_for_test().marker_position = 200;
        forget_calls();
        press(key);
        EXPECT_TRUE(host.sounds.empty());
        EXPECT_EQ(drill.state().streak_count, 9);
        EXPECT_EQ(drill.state().marker_position, 80);
        EXPECT_EQ(host.periods["时钟2"], 500);
    }
}

TEST_F(DrillTest, HeldSpaceJudgesTheFirstPressAndMissesTheRepeats) {
    start();
    ready_for_space(252);
    press(key_space);
    EXPECT_EQ(drill.state().streak_count, 1);
    // The first space dealt a fresh row with nothing typed, so each repeat meets an incomplete row
    // and counts as a miss, even though the bar still stands at 252.
    for (int repeat = 0; repeat < 3; ++repeat) {
        host.scripted_draws.assign(8, 1);
        forget_calls();
        press(key_space);
        EXPECT_EQ(host.sounds,
                  (std::vector<const std::uint8_t*>{media.sound(SoundRole::error).data()}));
        EXPECT_EQ(drill.state().streak_count, 0);
    }
    // One pause for the judged press and one for each of the three misses; forget_calls() does not
    // clear them.
    EXPECT_EQ(host.slept.size(), 4u);
}

}  // namespace
}  // namespace zindrav::testing
