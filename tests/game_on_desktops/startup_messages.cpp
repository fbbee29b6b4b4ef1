/*
 * Collects startup notification messages over an X connection of its own and reads the server's
 * clock. The constructor subscribes to the root window, so the object must exist before the launch
 * whose messages are wanted. Nothing is read in the background: wait_for drains the event queue,
 * take joins the pieces, and finished texts stay in m_received for later calls.
 */
#include "startup_messages.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace zindrav::x11 {

StartupMessages::StartupMessages() {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) throw std::runtime_error("cannot open the X display for startup messages");
    m_begin = XInternAtom(m_display, "_NET_STARTUP_INFO_BEGIN", False);
    m_more = XInternAtom(m_display, "_NET_STARTUP_INFO", False);
    // Launchers and programs broadcast them with the property change mask.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    m_clock = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(m_display, m_clock, PropertyChangeMask);
    XSync(m_display, False);
}

StartupMessages::~StartupMessages() { XCloseDisplay(m_display); }

void StartupMessages::take(const XClientMessageEvent& event) {
    if (event.format != 8 || (event.message_type != m_begin && event.message_type != m_more))
        return;
    std::string& text = m_partial[event.window];
    if (event.message_type == m_begin) text.clear();
    const char* bytes = event.data.b;
    const char* end = std::find(bytes, bytes + 20, '\0');
    text.append(bytes, end);
    // A NUL among the 20 bytes ends the message: 45 characters come as 20, 20 and 5. A text of
    // exactly 40 needs a third event that starts with the NUL.
    if (end != bytes + 20) {
        m_received.push_back(text);
        m_partial.erase(event.window);
    }
}

bool StartupMessages::wait_for(const std::string& message, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage) take(event.xclient);
        }
        // Searched before the deadline is checked, so even a zero limit finds a message already
        // queued.
        if (std::find(m_received.begin(), m_received.end(), message) != m_received.end())
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

unsigned long StartupMessages::server_time() {
    const Atom stamp = XInternAtom(m_display, "ZINDRAV_TEST_TIME", False);
    XChangeProperty(m_display, m_clock, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    // Even an empty replacement raises a property event; waiting on this window alone leaves root
    // messages queued for wait_for.
    XWindowEvent(m_display, m_clock, PropertyChangeMask, &event);
    return event.xproperty.time;
}

}  // namespace zindrav::x11
