#pragma once

#include <optional>

#include <QKeyEvent>

#include "common/key_press.h"

namespace zindrav {

// Windows virtual-key code of a Qt key, 0 for keys that have none.
std::int32_t virtual_key_code(int qt_key, Qt::KeyboardModifiers modifiers);

// 1 Ctrl + 2 Shift + 4 Alt; a modifier key pressed alone does not count itself.
std::int32_t modifier_state(int qt_key, Qt::KeyboardModifiers modifiers);

// Tab and Shift+Tab belong to the window's focus navigation and never reach the drill.
bool is_focus_navigation(int qt_key, Qt::KeyboardModifiers modifiers);

// The key press the drill sees, or nothing for keys the window keeps for itself.
std::optional<KeyPress> translate_key(const QKeyEvent& event);

}  // namespace zindrav
