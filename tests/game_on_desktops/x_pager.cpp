/*
 * Reads window state from properties the window manager keeps on the root window and on its
 * clients, and changes it by sending requests to the window manager. Two helpers turn a property
 * into a vector or a string, and the queries search or return those. Requests are flushed but not
 * waited for, so a query right after one may still see the old state.
 */
#include "x_pager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>

namespace zindrav::x11 {

namespace {

// The items of a 32-bit window property, which Xlib hands out as longs.
std::vector<unsigned long> longs_of(Display* display, Window window, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 items of 32 bits from the start; a longer list is cut there. A missing
    // property, or one of another type, ends as an empty vector.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actual, &format, &count, &after, &data) != Success ||
        !data) {
        return {};
    }
    std::vector<unsigned long> items;
    if (format == 32) {
        // Format 32 data is an array of longs even where a long has 64 bits, so stepping by 32-bit
        // integers would split each item in two.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}

std::string title_of(Display* display, Window window) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without this
    // property gets an empty title; WM_NAME is not tried.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &actual, &format,
                           &count, &after, &data) != Success ||
        !data) {
        return {};
    }
    std::string title(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return title;
}

void send_to_root(Display* display, Window window, const char* type, long first, long second) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    // The window manager listens on the root with these masks, so the event goes there while
    // xclient.window names the window meant.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
}

}  // namespace

Pager::Pager() {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) throw std::runtime_error("the pager cannot open the X display");
}

// Closing the connection also destroys the windows open_window() made on it.
Pager::~Pager() { XCloseDisplay(m_display); }

std::optional<Window> Pager::active_window() {
    const auto active =
        longs_of(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.empty() || active[0] == None) return std::nullopt;
    return active[0];
}

std::vector<std::string> Pager::client_titles() {
    std::vector<std::string> titles;
    for (const unsigned long client :
         longs_of(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST", XA_WINDOW))
        titles.push_back(title_of(m_display, client));
    return titles;
}

bool Pager::stacked_above(Window upper, Window lower) {
    const auto stacking =
        longs_of(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const auto upper_at = std::find(stacking.begin(), stacking.end(), upper);
    const auto lower_at = std::find(stacking.begin(), stacking.end(), lower);
    // Both must be found: a missing upper window would stand at end(), past every position, and
    // count as above. With A, B, C stacked, C over A compares 2 > 0 and holds.
    return upper_at != stacking.end() && lower_at != stacking.end() && upper_at > lower_at;
}

void Pager::minimise(Window window) {
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    XFlush(m_display);
}

bool Pager::is_minimised(Window window) {
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    for (const unsigned long state : longs_of(m_display, window, "_NET_WM_STATE", XA_ATOM))
        if (state == hidden) return true;
    return false;
}

Window Pager::open_window(const std::string& title) {
    const int screen = DefaultScreen(m_display);
    const Window window =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 800, 600, 0,
                            BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    // Set before the map, so that the window manager can read the title when it first sees the
    // window.
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XMapWindow(m_display, window);
    XFlush(m_display);
    request_activation(window);
    return window;
}

void Pager::request_activation(Window window) {
    // Source 2: a pager, which window managers obey without weighing the time.
    send_to_root(m_display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

}  // namespace zindrav::x11
