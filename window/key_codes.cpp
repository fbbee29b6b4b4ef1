/*
 * Translates Qt key events into the Windows key numbers and modifier bits that the drill works
 * with. translate_key is the way in for a whole event: it first drops focus navigation, then
 * combines the code and the modifier state into one KeyPress. Codes come from arithmetic for
 * letters, digits and function keys, and from two small tables for the rest. Nothing here keeps
 * state between calls.
 */
#include "window/key_codes.h"

#include <span>

namespace zindrav {

namespace {

struct KeyCode {
    int qt_key;
    std::int32_t virtual_key;
};

// Keys outside the letter, digit and function-key runs. Shifted symbols report the key that
// carries them on a US keyboard, as the Windows numbering does.
constexpr KeyCode named_keys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, keys::space},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, keys::left},
    {Qt::Key_Up, keys::up},
    {Qt::Key_Right, keys::right},
    {Qt::Key_Down, keys::down},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// The keypad's own keys; its digits, minus, point and slash report the main keys' codes.
constexpr KeyCode keypad_keys[] = {
    {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},
};

// Returns the first match. 0 means the key is not in the table, so no entry may use 0 as its code.
std::int32_t code_in(std::span<const KeyCode> table, int qt_key) {
    for (const KeyCode& key : table) {
        if (key.qt_key == qt_key) return key.virtual_key;
    }
    return 0;
}

}  // namespace

// The order matters: the digit test comes before the keypad test, so keypad 5 gives 53 just as the
// main 5 does. The keypad table is then tried before the named keys, because asterisk and plus are
// in both: asterisk gives 106 on the keypad and 56 elsewhere.
std::int32_t virtual_key_code(int qt_key, Qt::KeyboardModifiers modifiers) {
    // Letters and digits share the Windows numbering; keypad digits report the main digits.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return qt_key;
    // The twelve function keys are consecutive in both numberings, so F1 gives 112 and F5 gives
    // 116.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return 112 + (qt_key - Qt::Key_F1);
    if (modifiers & Qt::KeypadModifier) {
        // Keypad keys missing from the small table, such as Enter or minus, fall through to the
        // named keys.
        if (const std::int32_t code = code_in(keypad_keys, qt_key)) return code;
    }
    return code_in(named_keys, qt_key);
}

// Ctrl+Shift+A gives 1 + 2 = 3. Pressing Shift while Ctrl is held gives 1, since the key being
// pressed is left out of its own state.
std::int32_t modifier_state(int qt_key, Qt::KeyboardModifiers modifiers) {
    std::int32_t state = 0;
    if (modifiers & Qt::ControlModifier && qt_key != Qt::Key_Control) state |= 1;
    if (modifiers & Qt::ShiftModifier && qt_key != Qt::Key_Shift) state |= 2;
    if (modifiers & Qt::AltModifier && qt_key != Qt::Key_Alt) state |= 4;
    return state;
}

bool is_focus_navigation(int qt_key, Qt::KeyboardModifiers modifiers) {
    // With Ctrl or Alt held, Tab is an ordinary key: Ctrl+Tab reaches the drill as code 9 with
    // state 1.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return qt_key == Qt::Key_Tab || qt_key == Qt::Key_Backtab;
}

std::optional<KeyPress> translate_key(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (is_focus_navigation(key, modifiers)) return std::nullopt;
    // A key without a code still produces a press, with code 0; an empty result means focus
    // navigation only.
    return KeyPress{virtual_key_code(key, modifiers), modifier_state(key, modifiers)};
}

}  // namespace zindrav
