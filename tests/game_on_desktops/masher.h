#pragma once

#include <X11/keysym.h>

#include <chrono>
#include <random>
#include <vector>

#include "x_session.h"

namespace zindrav::x11 {

// Mashes keys and clicks at the game as a player would, counting what it sent.
struct SoakCounts {
    long key_events = 0;
    long clicks = 0;
    long space_presses = 0;
};

class Masher {
  public:
    Masher(XSession& x, SoakCounts& counts) : m_x(x), m_counts(counts) {}

    void key(unsigned long keysym, bool press) {
        m_x.key(keysym, press);
        ++m_counts.key_events;
        if (keysym == XK_space && press) ++m_counts.space_presses;
    }
    void tap(unsigned long keysym) {
        key(keysym, true);
        key(keysym, false);
    }

    // One random action: mostly cursor keys, then other keys, chords, clicks and lone spaces.
    void act() {
        static const std::vector<unsigned long> cursor = {XK_Up, XK_Down, XK_Left, XK_Right};
        static const std::vector<unsigned long> modifiers = {XK_Shift_L, XK_Shift_R, XK_Control_L,
                                                             XK_Control_R, XK_Alt_L};
        static const std::vector<unsigned long> others = {
            XK_Tab,       XK_Return,      XK_Escape, XK_BackSpace,   XK_Home,  XK_End,
            XK_Prior,     XK_Next,        XK_Insert, XK_Delete,      XK_F1,    XK_F5,
            XK_F12,       XK_comma,       XK_period, XK_slash,       XK_minus, XK_equal,
            XK_semicolon, XK_bracketleft, XK_KP_Add, XK_KP_Multiply, XK_KP_5,  XK_Menu};
        const int roll = pick(1000);
        if (roll < 560) {
            tap(cursor[pick(cursor.size())]);
        } else if (roll < 720) {
            tap(letter_or_digit());
        } else if (roll < 820) {
            // A modifier held over a few keys, as a clumsy hand would.
            const unsigned long held = modifiers[pick(modifiers.size())];
            key(held, true);
            for (int i = 0, n = 1 + pick(3); i < n; ++i)
                tap(pick(2) ? cursor[pick(cursor.size())] : letter_or_digit());
            key(held, false);
        } else if (roll < 900) {
            tap(others[pick(others.size())]);
        } else if (roll < 960) {
            // The timing bar takes the focus on a click and hands it straight back; wheel turns
            // too.
            const unsigned button = pick(5) == 0 ? 4 + pick(2) : 1;
            m_x.click(110 + pick(220), 100 + pick(24), button);
            ++m_counts.clicks;
        } else if (roll < 972) {
            tap(XK_space);
        } else {
            // Several keys down at once, released in another order.
            const unsigned long a = cursor[pick(cursor.size())];
            const unsigned long b = letter_or_digit();
            key(a, true);
            key(b, true);
            key(a, false);
            key(b, false);
        }
    }

    // Held space: the server's auto-repeat is a release and a press every 40 ms.
    void held_space(int presses) {
        key(XK_space, true);
        for (int i = 1; i < presses; ++i) {
            m_x.flush();
            pause_for(milliseconds(40));
            key(XK_space, false);
            key(XK_space, true);
        }
        key(XK_space, false);
        m_x.flush();
    }

  private:
    int pick(std::size_t n) { return static_cast<int>(m_random() % n); }
    unsigned long letter_or_digit() {
        const int n = pick(36);
        return n < 26 ? XK_a + n : XK_0 + (n - 26);
    }

    XSession& m_x;
    SoakCounts& m_counts;
    std::mt19937 m_random{20240611};
};

}  // namespace zindrav::x11
