#pragma once

// What a pager and the player's other programs do and see on an EWMH desktop beside the game:
// the active window, the titles of the managed windows, a window minimised, a window of the
// test's own put in front. Through a connection of its own to the display.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace zindrav::x11 {

class Pager {
  public:
    Pager();
    ~Pager();
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    // _NET_ACTIVE_WINDOW; nothing when none is active.
    std::optional<Window> active_window();
    // The titles of every window the window manager manages (_NET_CLIENT_LIST), minimised too.
    std::vector<std::string> client_titles();
    // Whether the window manager stacks the first window above the second
    // (_NET_CLIENT_LIST_STACKING, bottom to top).
    bool stacked_above(Window upper, Window lower);
    // What a taskbar sends to minimise a window (WM_CHANGE_STATE), and its answer
    // (_NET_WM_STATE_HIDDEN).
    void minimise(Window window);
    bool is_minimised(Window window);
    // Maps a window of the test's own, titled so, and asks the window manager to activate it as
    // a pager does.
    Window open_window(const std::string& title);
    void request_activation(Window window);

  private:
    Display* m_display = nullptr;
};

}  // namespace zindrav::x11
