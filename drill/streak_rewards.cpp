/*
 * Rewards a streak with a sound, a message and a new flash period, all chosen from
 * m_state.streak_count. Nothing here changes the count, so it must be up to date before these
 * methods run.
 */
#include <algorithm>
#include <string>

#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

void Drill::play_streak_sound() {
    const std::int32_t count = m_state.streak_count;
    if (count <= 0) return;
    // A count of 3 plays streak3, while 9 is capped at 5 and plays streak5.
    const std::size_t step = std::min<std::size_t>(count, streak_sounds.size());
    m_sound.play_sound(m_media.sound(streak_sounds[step - 1]));
}

void Drill::show_streak_message() {
    const std::int32_t count = m_state.streak_count;
    if (count < rules::first_message_count) return;
    m_window.set_visible(names::streak_label, true);
    // Count 7 gives index 5, the last fixed message; count 8 gives 6 and gets the built text.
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
    // A count without a row, such as 13, keeps the period and marker position already set.
    if (!speed_up) return;
    m_window.set_period(names::flash_timer, speed_up->flash_period_ms);
    m_state.marker_position = speed_up->marker_position;
}

}  // namespace zindrav
