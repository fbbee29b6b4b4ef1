#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

namespace zindrav::x11 {

// What key box 1 shows, judged from its pixels.
enum class BoxLook { unlit, lit, blank, other };
const char* name_of(BoxLook look);

// A connection to the X display that finds the game window and drives it through XTest as a
// person at the keyboard and mouse would.
class XSession {
  public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The viewable top-level window of the process whose title starts with the prefix.
    std::optional<Window> find_window(const std::string& title_prefix, long pid);
    // Waits until the window is there and viewable, then gives it the keyboard focus.
    bool attach(const std::string& title_prefix, long pid, std::chrono::milliseconds limit);
    Window window() const { return m_window; }

    // Key events by keysym; each call sends one event.
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // A left click at client coordinates, or a wheel turn (button 4 or 5) there.
    void click(int x, int y, unsigned button = 1);
    // What a window manager sends when the user closes the window.
    void send_close();
    void flush();

    // Reads key box 1 (client x 96..128, y 136..169); nothing if the window cannot be read.
    std::optional<BoxLook> box1();

  private:
    Display* m_display = nullptr;
    Window m_window = 0;
};

}  // namespace zindrav::x11
