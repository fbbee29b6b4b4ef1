#pragma once

#include <array>
#include <cstdint>

namespace zindrav {

// The key row: eight boxes, left to right.
inline constexpr int key_box_count = 8;

// The whole memory of the game: zero at start, never saved.
struct DrillState {
    std::array<std::int32_t, key_box_count> hit_flag{};
    std::int32_t streak_count = 0;
    std::int32_t marker_step = 0;
    std::int32_t marker_position = 0;
    std::array<std::int32_t, key_box_count> arrow_code{};

    bool operator==(const DrillState&) const = default;
};

}  // namespace zindrav
