/*
 * Deals, redraws and blanks the row of arrow boxes. The codes in m_state.arrow_code drive the
 * pictures: dealing writes them, restoring redraws from them, and blanking leaves them alone, so a
 * blanked row can be drawn again. A code runs from 1 to arrow_count and its picture sits at code -
 * 1.
 */
#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

void Drill::deal_row() {
    m_random.seed_random();
    for (std::int32_t& code : m_state.arrow_code) code = m_random.random_int(1, arrow_count);
    for (int box = 0; box < key_box_count; ++box) {
        m_window.set_picture(names::key_box[box], m_media.unlit_arrow[m_state.arrow_code[box] - 1]);
    }
}

void Drill::restore_row() {
    for (int box = 0; box < key_box_count; ++box) {
        const std::int32_t code = m_state.arrow_code[box];
        // Before the first row there is no arrow to show, and the box keeps what it has.
        if (code >= 1 && code <= arrow_count) {
            m_window.set_picture(names::key_box[box], m_media.unlit_arrow[code - 1]);
        }
    }
    m_state.hit_flag.fill(0);
}

void Drill::blank_row() {
    for (std::string_view box : names::key_box) m_window.set_picture(box, m_media.blank);
    for (int pass = 0; pass < rules::blank_event_passes; ++pass) m_events.process_events();
    m_events.sleep_ms(rules::blank_pause_ms);
}

void Drill::handle_window_created() {
    // deal_row leaves hit_flag alone, so the clearing at the end of restore_row is what starts the
    // new row without hits.
    restore_row();
    deal_row();
    m_window.set_focus(names::key_sink);
    m_state.marker_step = 1;
}

}  // namespace zindrav
