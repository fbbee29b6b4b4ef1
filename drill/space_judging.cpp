/*
 * Turns the timing bar's position into one streak step or a streak reset. Position 253 falls in
 * the 252..253 row and extends the streak, 240 is poor and ends it, and 100 lies in no row and
 * changes nothing.
 */
#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

void Drill::judge_space() {
    const auto verdict = rules::verdict_at(m_window.get_position(names::timing_bar));
    if (!verdict) return;
    if (verdict->judgement == rules::Judgement::perfect) {
        run_perfect_steps(verdict->text);
    } else {
        run_poor_steps();
    }
}

void Drill::run_perfect_steps(std::string_view verdict_text) {
    // Counted before the sound, since play_streak_sound picks it from the new count.
    ++m_state.streak_count;
    play_streak_sound();
    m_window.set_text(names::verdict_label, verdict_text);
}

void Drill::run_poor_steps() {
    m_sound.play_sound(m_media.sound(SoundRole::poor));
    m_state.streak_count = 0;
    m_state.marker_step = 1;
    m_window.set_period(names::flash_timer, 0);
    m_window.set_background(default_colour);
    m_window.set_visible(names::streak_label, false);
    m_window.set_text(names::verdict_label, rules::poor_text);
}

}  // namespace zindrav
