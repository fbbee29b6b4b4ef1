#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

int Drill::first_untyped_box() const {
    for (int box = 0; box < key_box_count; ++box) {
        if (m_state.hit_flag[box] == 0) return box;
    }
    return -1;
}

bool Drill::judge_arrow(std::int32_t key_code) {
    const auto key = rules::cursor_key(key_code);
    if (!key) return false;
    const int box = first_untyped_box();
    if (box < 0) return false;

    // The box is recognised by the length of what it shows, never by the arrow codes. The copy
    // read back dies at the end of this statement.
    const std::size_t shown_length = m_window.get_picture(names::key_box[box]).size();
    const int arrow = key->arrow_code - 1;
    if (shown_length == m_media.unlit_arrow[arrow].size()) {
        m_window.set_picture(names::key_box[box], m_media.lit_arrow[arrow]);
        m_state.hit_flag[box] = 1;
        m_sound.play_sound(m_media.sound(SoundRole::hit));
    } else {
        m_sound.play_sound(m_media.sound(SoundRole::error));
        restore_row();
    }
    return true;
}

}  // namespace zindrav
