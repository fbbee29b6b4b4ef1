#pragma once

#include <array>
#include <cstdint>

namespace zindrav {

// The whole memory of the game: zero at start, never saved.
struct DrillState {
    std::array<std::int32_t, 8> hit_flag{};
    std::int32_t streak_count = 0;
    std::int32_t marker_step = 0;
    std::int32_t marker_position = 0;
    std::array<std::int32_t, 8> arrow_code{};

    bool operator==(const DrillState&) const = default;
};

}  // namespace zindrav
