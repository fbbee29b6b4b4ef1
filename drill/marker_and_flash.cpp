#include <cstdint>

#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"

namespace zindrav {

namespace {

// The sum goes through a double and a 64-bit integer, keeping the low 32 bits; for the sums
// that occur this is plain addition, and it never overflows.
std::int32_t add_step(std::int32_t position, std::int32_t step) {
    const double sum = static_cast<double>(position) + static_cast<double>(step);
    const auto wide = static_cast<std::int64_t>(sum);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace

void Drill::handle_marker_tick() {
    m_state.marker_position = add_step(m_state.marker_position, m_state.marker_step);
    if (m_state.marker_position > rules::marker_last_position) m_state.marker_position = 0;
    m_window.set_position(names::timing_bar, m_state.marker_position);
}

void Drill::handle_flash_tick() {
    m_random.seed_random();
    const std::int32_t draw =
        m_random.random_int(1, static_cast<std::int32_t>(rules::flash_colours.size()));
    // The colour is still drawn, so that the rows dealt after it come as they would.
    if (m_flashing == Flashing::off) return;
    m_window.set_background(rules::flash_colours[static_cast<std::size_t>(draw - 1)]);
}

}  // namespace zindrav
