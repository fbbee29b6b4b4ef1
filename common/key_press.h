#pragma once

#include <cstdint>
#include <functional>

namespace zindrav {

// A press as the drill reads it, from the keyboard or a pad: a Windows virtual-key code and the
// modifiers held (1 Ctrl + 2 Shift + 4 Alt).
struct KeyPress {
    std::int32_t key_code;
    std::int32_t modifier_state;
};

// Whoever is handed the presses, from the keyboard's key sink to the pads' reader.
using KeyHandler = std::function<void(const KeyPress&)>;

// The virtual-key codes of the keys the drill plays with.
namespace keys {
inline constexpr std::int32_t left = 37;
inline constexpr std::int32_t up = 38;
inline constexpr std::int32_t right = 39;
inline constexpr std::int32_t down = 40;
inline constexpr std::int32_t space = 32;
}  // namespace keys

}  // namespace zindrav
