#pragma once

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zindrav::x11 {

struct Size {
    long width = 0;
    long height = 0;
};
struct Rect {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
};

// Pixels read from the screen: rows top to bottom, three bytes a pixel (R, G, B).
struct Capture {
    long width = 0;
    long height = 0;
    std::vector<std::uint8_t> rgb;
};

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

    // The viewable top-level window of the process whose title starts with the prefix; under a
    // window manager it lies inside the manager's frame.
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
    // What another client does that destroys the window outright (XDestroyWindow, as `xdotool
    // windowclose` does), asking nobody.
    void destroy_window();
    void flush();

    // Waits until an EWMH window manager has announced itself on the root window.
    bool wait_for_window_manager(std::chrono::milliseconds limit);
    // The frame the window manager reports (_NET_FRAME_EXTENTS): left, right, top, bottom.
    std::optional<std::array<long, 4>> frame_extents();
    // The client area in root coordinates.
    std::optional<Rect> client_rect();
    Size screen_size();
    // What a pager sends to add a state such as _NET_WM_STATE_MAXIMIZED_VERT (up to two at once).
    void request_state(const char* first, const char* second = nullptr);

    // The game's scale factor (QT_SCALE_FACTOR), by which client places are multiplied.
    void set_scale(double scale) { m_scale = scale; }
    // Reads key box 1 (client x 96..128, y 136..169); nothing if the window cannot be read.
    std::optional<BoxLook> box1();
    // A rectangle of the game window in its device pixels, or of the whole screen (a nested
    // compositor's output lies there); nothing if it cannot be read.
    std::optional<Capture> capture(const Rect& area);
    std::optional<Capture> capture_screen(const Rect& area);
    // The screen's resource database (RESOURCE_MANAGER, as xrdb sets it); empty removes it.
    void set_resources(const std::string& resources);
    // Moves the pointer to a place on the screen, and presses keys there: a chord is held down
    // in the order given, then let go.
    void move_pointer(long x, long y);
    void chord(const std::vector<unsigned long>& keysyms);
    void click_at_pointer(unsigned button = 1);

  private:
    std::optional<Capture> capture_of(Window window, const Rect& area);

    Display* m_display = nullptr;
    Window m_window = 0;
    double m_scale = 1;
};

}  // namespace zindrav::x11
