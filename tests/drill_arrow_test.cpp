/*
 * Checks how the drill judges a cursor key against the first untyped box of the row. A match
 * lights that box and plays the hit sound, a mismatch clears the whole row and plays the error
 * sound, and on a complete row there is nothing left to judge. The tests compare drill state with
 * what the host recorded, telling pictures apart by length and sounds by the address of their
 * data.
 */
#include <gtest/gtest.h>

#include "drill_fixture.h"

namespace zindrav::testing {
namespace {

TEST_F(DrillTest, CorrectArrowLightsOnlyItsBoxAndClicks) {
    start({1, 2, 3, 4, 1, 2, 3, 4});
    const DrillState before = drill.state();
    press(key_up);

    // Comparing against a full copy with one flag changed also catches a press that alters the
    // streak, the marker or the dealt arrows.
    DrillState expected = before;
    expected.hit_flag[0] = 1;
    EXPECT_EQ(drill.state(), expected);
    EXPECT_EQ(shown_length(0), media.lit_arrow[0].size());
    EXPECT_EQ(host.log, (std::vector<std::string>{"set_picture 按键1"}));
    EXPECT_EQ(host.sounds, (std::vector<const std::uint8_t*>{media.sound(SoundRole::hit).data()}));
}

TEST_F(DrillTest, WrongArrowRestoresTheSameRowAndKeepsTheStreak) {
    start({1, 2, 3, 4, 1, 2, 3, 4});
    drill.state_for_test().streak_count = 5;
    // Arrow codes 1 to 4 are up, down, left and right, so these four presses light boxes 1 to 4.
    // Box 5 holds code 1, which makes the next press of down wrong.
    for (std::int32_t key : {key_up, key_down, key_left, key_right}) press(key);
    forget_calls();
    press(key_down);  // box 5 shows up

    EXPECT_EQ(host.sounds,
              (std::vector<const std::uint8_t*>{media.sound(SoundRole::error).data()}));
    EXPECT_EQ(lit_boxes(), 0);
    EXPECT_EQ(drill.state().streak_count, 5);
    EXPECT_EQ(drill.state().arrow_code, (std::array<std::int32_t, 8>{1, 2, 3, 4, 1, 2, 3, 4}));
    for (int box = 0; box < 8; ++box) {
        EXPECT_EQ(shown_length(box), media.unlit_arrow[drill.state().arrow_code[box] - 1].size());
    }
}

TEST_F(DrillTest, ArrowsAreJudgedByWhatTheBoxShowsWhateverTheModifiers) {
    struct Case {
        const char* name;
        Bytes shown;  // empty for a box that holds no picture
        std::int32_t key;
        std::int32_t modifiers;
        bool lights;
    };
    FakeMedia other;
    const std::vector<Case> cases = {
        {"up with ctrl, shift and alt",
         Bytes(media.unlit_arrow[0].begin(), media.unlit_arrow[0].end()), key_up, 7, true},
        {"right with shift", Bytes(media.unlit_arrow[3].begin(), media.unlit_arrow[3].end()),
         key_right, 2, true},
        {"down on an up box", Bytes(media.unlit_arrow[0].begin(), media.unlit_arrow[0].end()),
         key_down, 0, false},
        {"blank picture", Bytes(media.blank.begin(), media.blank.end()), key_up, 0, false},
        {"no picture", Bytes{}, key_left, 0, false},
        {"lit picture", Bytes(media.lit_arrow[2].begin(), media.lit_arrow[2].end()), key_left, 0,
         false},
        // The length alone decides: other bytes of the same length count as that arrow.
        {"same length, other bytes", Bytes(media.unlit_arrow[1].size(), 0x11), key_down, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dealing again clears a flag lit by the case before, and leaves just one sound to expect
        // after the press.
        start();
        // The dealt code for box 1 stays 1 (up) while its picture is replaced. Right lighting a
        // right picture therefore proves that the picture is judged and not the stored code.
        host.pictures["按键1"] = c.shown;
        press(c.key, c.modifiers);
        EXPECT_EQ(drill.state().hit_flag[0], c.lights ? 1 : 0);
        // Stops here if nothing was played, since front() on an empty vector is undefined.
        ASSERT_EQ(host.sounds.size(), 1u);
        EXPECT_EQ(host.sounds.front(), c.lights ? media.sound(SoundRole::hit).data()
                                                : media.sound(SoundRole::error).data());
    }
}

TEST_F(DrillTest, CursorKeyOnACompleteRowIsNeitherJudgedNorAMiss) {
    start();
    type_row();
    drill.state_for_test().streak_count = 3;
    forget_calls();
    // forget_calls() does not reset this counter, so the count after typing is kept; no further
    // read means the key was not compared with any picture.
    const int reads = host.picture_reads;
    press(key_left);

    EXPECT_EQ(host.picture_reads, reads);
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_EQ(drill.state().streak_count, 3);
    EXPECT_EQ(lit_boxes(), 8);
    // It still reaches the streak message.
    EXPECT_EQ(host.texts["透明标签2"], "亲爱的,加油~~~~连续完美 3 次");
}

}  // namespace
}  // namespace zindrav::testing
