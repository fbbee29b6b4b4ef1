#include <gtest/gtest.h>

#include "drill_fixture.h"

namespace zindrav::testing {
namespace {

TEST_F(DrillTest, WindowCreatedDealsTheFirstRowAndFocusesTheKeySink) {
    host.clock_ms = 1000;
    drill.handle_window_created();

    // restore_row wrote nothing before the first row: the only pictures are the dealt ones.
    EXPECT_EQ(host.log.size(), 8u);
    RandomGenerator expected;
    expected.seed_from_clock(1000);
    for (int box = 0; box < 8; ++box) {
        const std::int32_t code = drill.state().arrow_code[box];
        EXPECT_EQ(code, expected.random_int(1, 4)) << "box " << box + 1;
        EXPECT_EQ(shown_length(box), media.unlit_arrow[code - 1].size());
    }
    EXPECT_EQ(drill.state().hit_flag, (std::array<std::int32_t, 8>{}));
    EXPECT_EQ(drill.state().marker_step, 1);
    EXPECT_EQ(drill.state().streak_count, 0);
    EXPECT_EQ(drill.state().marker_position, 0);
    EXPECT_EQ(host.focus, names::key_sink);
}

TEST_F(DrillTest, RowOfEightEqualArrowsIsTypedWithOneKey) {
    start({3, 3, 3, 3, 3, 3, 3, 3});
    for (int n = 1; n <= 8; ++n) {
        press(key_left);
        EXPECT_EQ(lit_boxes(), n);
        EXPECT_EQ(shown_length(n - 1), media.lit_arrow[2].size());
    }
    EXPECT_EQ(host.sounds.size(), 8u);
}

TEST_F(DrillTest, SpaceBlanksPausesAndDealsInOrder) {
    start();
    host.scripted_draws.assign({4, 4, 4, 4, 4, 4, 4, 4});
    press(key_space);

    // Miss first (incomplete row), then eight blanks, the pause, the old row again, the new row.
    std::vector<std::string> expected;
    expected.push_back("set_visible 透明标签2 0");
    expected.push_back("set_period 时钟2 0");
    expected.push_back("set_background " + std::to_string(default_colour));
    for (int pass = 0; pass < 3; ++pass) {
        for (std::string_view box : names::key_box)
            expected.push_back("set_picture " + std::string(box));
        if (pass == 0) expected.push_back("sleep_ms 300");
    }
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.process_calls, 4);
    EXPECT_EQ(drill.state().arrow_code, (std::array<std::int32_t, 8>{4, 4, 4, 4, 4, 4, 4, 4}));
    for (int box = 0; box < 8; ++box) EXPECT_EQ(shown_length(box), media.unlit_arrow[3].size());
}

TEST_F(DrillTest, CursorKeyNestedInTheBlankPauseRestoresTheOldRow) {
    start({1, 1, 1, 1, 1, 1, 1, 1});
    std::vector<std::size_t> lengths_after_nested_key;
    host.pending.push_back([&] {
        press(key_up);
        for (int box = 0; box < 8; ++box) lengths_after_nested_key.push_back(shown_length(box));
    });
    host.scripted_draws.assign(8, 2);
    press(key_space);

    // The nested press read the blank picture: a wrong arrow, which showed the old row again.
    EXPECT_EQ(host.sounds,
              (std::vector<const std::uint8_t*>{media.sound(SoundRole::error).data(),
                                                media.sound(SoundRole::error).data()}));
    EXPECT_EQ(lengths_after_nested_key, std::vector<std::size_t>(8, media.unlit_arrow[0].size()));
    EXPECT_EQ(drill.state().arrow_code[0], 2);
}

TEST_F(DrillTest, SpaceNestedInTheBlankPauseRunsItsOwnPauseAndRow) {
    start();
    ready_for_space(254);
    host.pending.push_back([&] { press(key_space); });
    host.scripted_draws.assign(16, 1);
    press(key_space);

    // The old row's flags are still set inside the pause, so the nested space is judged too,
    // with its own pause and row; the outer press then deals yet another row.
    EXPECT_EQ(host.slept, (std::vector<std::int32_t>{300, 300}));
    EXPECT_EQ(drill.state().streak_count, 2);
    EXPECT_EQ(host.texts["透明标签2"], "亲爱的,不错哟~~~~连续完美 2 次");
    EXPECT_TRUE(host.scripted_draws.empty());
    EXPECT_EQ(lit_boxes(), 0);
}

}  // namespace
}  // namespace zindrav::testing
