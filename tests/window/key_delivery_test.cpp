/*
 * Sends key events to the window's widgets and checks what comes out at the handler set on
 * layer.keys(): a key code and a modifier state for each press. Each of these tests installs a
 * handler that appends to a local list, and since sendEvent returns only after delivery, the list
 * can be read at once. The last tests check that the key sink, the widget that takes the keys,
 * holds the focus, stays out of sight and gets the focus back.
 */
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// The expected state adds 1 for Ctrl, 2 for Shift and 4 for Alt, so all three together give 7.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t code;
    std::int32_t state;
};

// One key-down exactly as the platform delivers it; QTest would add presses of the modifiers.
void send_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    // A failed assertion here leaves only this helper, not the test that called it; the caller
    // goes on with no key sent.
    ASSERT_NE(target, nullptr);
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

// A modifier pressed alone is expected with state 0, although Qt's event already carries that
// modifier. Keypad 7 is expected with 55, the code of the character 7, so the keypad flag does not
// change it.
const KeyCase key_cases[] = {
    {"space", Qt::Key_Space, Qt::NoModifier, 32, 0},
    {"left", Qt::Key_Left, Qt::NoModifier, 37, 0},
    {"up", Qt::Key_Up, Qt::NoModifier, 38, 0},
    {"right", Qt::Key_Right, Qt::NoModifier, 39, 0},
    {"down", Qt::Key_Down, Qt::NoModifier, 40, 0},
    {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, 16, 0},
    {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 17, 0},
    {"Alt alone", Qt::Key_Alt, Qt::AltModifier, 18, 0},
    {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, 37, 2},
    {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, 32, 1},
    {"Ctrl+Shift+Alt+Up", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 38,
     7},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 9, 1},
    {"Enter", Qt::Key_Return, Qt::NoModifier, 13, 0},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, 27, 0},
    {"F1", Qt::Key_F1, Qt::NoModifier, 112, 0},
    {"F12", Qt::Key_F12, Qt::NoModifier, 123, 0},
    {"letter Q", Qt::Key_Q, Qt::NoModifier, 81, 0},
    {"digit 0", Qt::Key_0, Qt::NoModifier, 48, 0},
    {"keypad 7", Qt::Key_7, Qt::KeypadModifier, 55, 0},
    {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 189, 0},
    {"keypad point", Qt::Key_Period, Qt::KeypadModifier, 190, 0},
    {"keypad divide", Qt::Key_Slash, Qt::KeypadModifier, 191, 0},
};

TEST_F(WindowTest, KeysReachTheDrillWithWindowsCodesAndModifierState) {
    std::vector<KeyPress> seen;
    layer.keys().set_handler([&](const KeyPress& press) { seen.push_back(press); });
    for (const KeyCase& c : key_cases) {
        // Emptied for each key, so that a size of 1 means this key alone gave exactly one press.
        seen.clear();
        send_key(c.key, c.modifiers);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].key_code, c.code) << c.name;
        EXPECT_EQ(seen[0].modifier_state, c.state) << c.name;
    }
    // Esc is a key like any other: the window stays open.
    EXPECT_TRUE(layer.window().isVisible());
    // Arrows and Ctrl+Tab were among the keys sent, and Qt can use such keys to move the focus;
    // here none of them may.
    EXPECT_TRUE(key_sink()->hasFocus());
}

TEST_F(WindowTest, TabAndShiftTabNeverReachTheDrillNorMoveTheFocus) {
    std::vector<KeyPress> seen;
    layer.keys().set_handler([&](const KeyPress& press) { seen.push_back(press); });
    // Shift+Tab is sent in both forms, as Backtab and as Tab with Shift. Ctrl+Tab is different:
    // the table above expects it to arrive as 9 with state 1.
    send_key(Qt::Key_Tab);
    send_key(Qt::Key_Backtab, Qt::ShiftModifier);
    send_key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(key_sink()->hasFocus());
}

TEST_F(WindowTest, AutoRepeatedPressesEachCount) {
    std::vector<KeyPress> seen;
    layer.keys().set_handler([&](const KeyPress& press) { seen.push_back(press); });
    for (int i = 0; i < 5; ++i) {
        // The last argument marks auto-repeat: the first event is a fresh press and the next four
        // are repeats of a held key.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(key_sink(), &repeat);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(WindowTest, TheKeySinkHoldsTheFocusYetIsNeverSeen) {
    EXPECT_TRUE(key_sink()->hasFocus());
    const QRect client = layer.window().rect();
    // The sink lies outside the window's visible area instead of being hidden, because a hidden
    // widget cannot keep the focus in Qt.
    EXPECT_FALSE(client.intersects(key_sink()->geometry()));
}

TEST_F(WindowTest, FocusComesBackToTheKeySinkAfterAnotherWindowWasActive) {
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation may finish later than the call that asks for it, so each switch is waited for
    // before the focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    layer.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&layer.window()));
    EXPECT_TRUE(key_sink()->hasFocus());
}

}  // namespace
}  // namespace zindrav::testing
