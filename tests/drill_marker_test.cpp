/*
 * Checks the timer and focus handlers of the drill: the marker that sweeps the bar, the background
 * flash and the return of focus from the bar. Each test calls the handlers directly in place of
 * the real timers and reads the result from the recording host.
 */
#include <gtest/gtest.h>

#include <set>

#include "drill_fixture.h"

namespace zindrav::testing {
namespace {

TEST_F(DrillTest, MarkerRunsTo270ThenStartsAgainAtZero) {
    start();
    drill.state_for_test().marker_position = 269;
    for (int tick = 0; tick < 3; ++tick) drill.handle_marker_tick();
    EXPECT_EQ(host.written_positions, (std::vector<std::int32_t>{270, 0, 1}));
}

// Position 0 counts as a step of its own: the ticks write 1 to 270 and then 0, which makes 271
// writes.
TEST_F(DrillTest, AFullSweepIs271Ticks) {
    start();
    for (int tick = 0; tick < 271; ++tick) drill.handle_marker_tick();
    ASSERT_EQ(host.written_positions.size(), 271u);
    EXPECT_EQ(host.written_positions.front(), 1);
    EXPECT_EQ(host.written_positions[269], 270);
    EXPECT_EQ(host.written_positions.back(), 0);
}

TEST_F(DrillTest, EachFlashDrawPaintsItsOwnColour) {
    start();
    const std::uint32_t colours[] = {0x00000080u, 0x00800000u, 0x0080A080u, 0x00FF0090u,
                                     0x0000FFFFu, 0x00808000u, 0x00000000u};
    for (std::int32_t draw = 1; draw <= 7; ++draw) {
        // One scripted draw per tick fixes the colour: draw 1 is the first entry and draw 7 the
        // last.
        host.scripted_draws.assign({draw});
        drill.handle_flash_tick();
        EXPECT_EQ(host.background, colours[draw - 1]) << "draw " << draw;
    }
}

TEST_F(DrillTest, ManyFlashTicksShowAllSevenColoursAndOnlyThem) {
    start();
    const std::set<std::uint32_t> allowed = {0x00000080u, 0x00800000u, 0x0080A080u, 0x00FF0090u,
                                             0x0000FFFFu, 0x00808000u, 0x00000000u};
    std::set<std::uint32_t> seen;
    // With seven colours, 500 unscripted draws leave practically no chance that one of them fails
    // to turn up.
    for (int tick = 0; tick < 500; ++tick) {
        host.clock_ms += 50;
        drill.handle_flash_tick();
        EXPECT_TRUE(allowed.count(host.background)) << host.background;
        seen.insert(host.background);
    }
    EXPECT_EQ(seen, allowed);
}

TEST_F(DrillTest, BarFocusGoesBackToTheKeySink) {
    start();
    host.focus = "滑块条1";
    drill.handle_bar_focus();
    EXPECT_EQ(host.focus, names::key_sink);
}

}  // namespace
}  // namespace zindrav::testing
