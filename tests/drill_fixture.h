/*
 * Supplies the drill tests with one drill wired to a recording host and fake media. A test deals a
 * scripted row with start(), presses keys or fires timers, then checks the drill's state and the
 * calls the host recorded. The helpers drop the calls made during setup, so that what is recorded
 * afterwards comes from the step under test.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "drill/drill.h"
#include "drill/rule_tables.h"
#include "fake_media.h"
#include "recording_host.h"

namespace zindrav::testing {

inline constexpr std::int32_t key_up = keys::up;
inline constexpr std::int32_t key_down = keys::down;
inline constexpr std::int32_t key_left = keys::left;
inline constexpr std::int32_t key_right = keys::right;
inline constexpr std::int32_t key_space = keys::space;

inline std::int32_t key_for_arrow(std::int32_t arrow_code) {
    return rules::key_for_arrow(arrow_code);
}

class DrillTest : public ::testing::Test {
  protected:
    // Starts the game with the given first row.
    void start(std::array<std::int32_t, 8> row = {1, 2, 3, 4, 1, 2, 3, 4}) {
        // The script must be in place before the window is created, because that call deals the
        // first row from it.
        host.scripted_draws.assign(row.begin(), row.end());
        drill.handle_window_created();
        forget_calls();
    }
    // Texts, periods, pictures and pauses are kept; a test that needs those fresh clears them
    // itself.
    void forget_calls() {
        host.log.clear();
        host.sounds.clear();
        host.written_positions.clear();
    }
    void press(std::int32_t key, std::int32_t modifiers = 0) {
        drill.handle_key_down(key, modifiers);
    }
    // Types the current row correctly from its first untyped box.
    void type_row() {
        for (int box = 0; box < 8; ++box) {
            if (drill.state().hit_flag[box] == 0)
                press(key_for_arrow(drill.state().arrow_code[box]));
        }
    }
    // A complete row with the bar at the position, and the next row already scripted.
    void ready_for_space(std::int32_t position) {
        // Typing comes first because it needs the current row, and forgetting comes last so that
        // the hit sounds are dropped. The judgement reads the host's bar position, which is
        // separate from the drill's marker_position.
        type_row();
        host.bar_position = position;
        host.scripted_draws.assign(8, 1);
        forget_calls();
    }
    std::size_t shown_length(int box) {
        return host.pictures[std::string(names::key_box[box])].size();
    }
    const std::uint8_t* played(std::size_t i) const { return host.sounds.at(i); }
    int lit_boxes() const {
        return static_cast<int>(
            std::count(drill.state().hit_flag.begin(), drill.state().hit_flag.end(), 1));
    }

    // Members are built in this order, so the media and the host must stay declared before the
    // drill that uses them.
    FakeMedia fake;
    const Media& media = fake.media;
    RecordingHost host;
    Drill drill{host.ports(), fake.media};
};

}  // namespace zindrav::testing
