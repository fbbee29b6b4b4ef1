#pragma once

#include <functional>

#include <QLabel>
#include <QTimer>

#include "drill/control_names.h"
#include "drill/rule_tables.h"
#include "program/game.h"
#include "startup_probe.h"

namespace zindrav::bench {

// Plays the game as a good player would, through the same key queue a pad uses: types each row's
// arrows, then presses space while the marker stands in the perfect zone, until the drill has
// shown a streak message and played its streak sound. Driven by the marker's ticks.
class StreakPlay {
  public:
    static constexpr int perfect_presses = rules::first_message_count;

    // Told whether the message shows, and how long the play took from start().
    using Done = std::function<void(bool shown, double ms)>;

    StreakPlay(Game& game, Done on_done) : m_game(game), m_on_done(std::move(on_done)) {}

    void start() {
        if (m_playing || m_done) return;
        m_playing = true;
        m_started_ms = monotonic_ms();
    }
    bool done() const { return m_done; }
    // Ends the play where it stands.
    void give_up() {
        if (!m_done) finish();
    }

    // Call after each marker tick. The presses go out from the event loop, not from inside the
    // tick, so that the drill handles them as it would a key typed between ticks.
    void after_tick() {
        if (!m_playing || m_pressing) return;
        const DrillState& state = m_game.drill().state();
        if (state.streak_count >= perfect_presses) {
            finish();
            return;
        }
        const bool row_typed = state.hit_flag.back() == 1;
        if (row_typed && !in_zone()) return;
        m_pressing = true;
        QTimer::singleShot(0, [this, row_typed] {
            if (row_typed) {
                press(rules::key_space);
            } else {
                type_row();
            }
            m_pressing = false;
        });
    }

  private:
    // The middle of the zone, so that the tick after the reading still leaves it there.
    bool in_zone() {
        const rules::Zone zone = rules::perfect_zone();
        const std::int32_t at = m_game.layer().get_position(names::timing_bar);
        return at > zone.first && at < zone.last;
    }

    void type_row() {
        const DrillState& state = m_game.drill().state();
        for (int box = 0; box < key_box_count; ++box) {
            if (state.hit_flag[box] == 1) continue;
            for (const rules::CursorKey& key : rules::cursor_keys) {
                if (key.arrow_code == state.arrow_code[box]) press(key.key_code);
            }
        }
    }

    void press(std::int32_t key_code) { m_game.layer().press_key({key_code, 0}); }

    void finish() {
        m_playing = false;
        m_done = true;
        const QLabel* streak = m_game.window().label(names::streak_label);
        const bool shown = streak && streak->isVisible() && !streak->text().isEmpty();
        m_on_done(shown, m_started_ms > 0 ? monotonic_ms() - m_started_ms : 0);
    }

    Game& m_game;
    Done m_on_done;
    bool m_playing = false;
    bool m_pressing = false;
    bool m_done = false;
    double m_started_ms = 0;
};

}  // namespace zindrav::bench
