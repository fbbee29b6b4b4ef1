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

void Drill::run_miss_steps() {
    m_sound.play_sound(m_media.sound(SoundRole::error));
    m_state.streak_count = 0;
    m_window.set_visible(names::streak_label, false);
    m_state.marker_step = 1;
    m_window.set_period(names::flash_timer, 0);
    m_window.set_background(default_colour);
}

}  // namespace zindrav
