#include <algorithm>
#include <string>

#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

void Drill::handle_key_down(std::int32_t key_code, std::int32_t /*modifier_state*/) {
    if (judge_arrow(key_code)) return;
    judge_or_miss(key_code);
    if (key_code == rules::key_space) {
        blank_row();
        restore_row();
        deal_row();
    }
    // A nested key press inside blank_row may have changed the count; these use the current one.
    show_streak_message();
    apply_speed_up();
}

void Drill::judge_or_miss(std::int32_t key_code) {
    if (m_state.hit_flag.back() != 1) {
        run_miss_steps();
    } else if (key_code == rules::key_space) {
        judge_space();
    }
}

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

void Drill::run_miss_steps() {
    m_sound.play_sound(m_media.sound(SoundRole::error));
    m_state.streak_count = 0;
    m_window.set_visible(names::streak_label, false);
    m_state.marker_step = 1;
    m_window.set_period(names::flash_timer, 0);
    m_window.set_background(default_colour);
}

void Drill::play_streak_sound() {
    const std::int32_t count = m_state.streak_count;
    if (count <= 0) return;
    const std::size_t step = std::min<std::size_t>(count, streak_sounds.size());
    m_sound.play_sound(m_media.sound(streak_sounds[step - 1]));
}

void Drill::show_streak_message() {
    const std::int32_t count = m_state.streak_count;
    if (count < rules::first_message_count) return;
    m_window.set_visible(names::streak_label, true);
    const std::size_t index = static_cast<std::size_t>(count - rules::first_message_count);
    if (index < rules::streak_messages.size()) {
        m_window.set_text(names::streak_label, rules::streak_messages[index]);
        return;
    }
    std::string text(rules::built_message_prefix);
    text += std::to_string(count);
    text += rules::built_message_suffix;
    m_window.set_text(names::streak_label, text);
}

void Drill::apply_speed_up() {
    const auto speed_up = rules::speed_up_for(m_state.streak_count);
    if (!speed_up) return;
    m_window.set_period(names::flash_timer, speed_up->flash_period_ms);
    m_state.marker_position = speed_up->marker_position;
}

}  // namespace zindrav
