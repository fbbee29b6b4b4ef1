#pragma once

// The startup notification messages on the root window, as a launcher's monitor reads them
// (_NET_STARTUP_INFO_BEGIN, then _NET_STARTUP_INFO, 20 bytes at a time up to a NUL); and the X
// server's time, which a launcher puts in the startup id it gives the program it starts.

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zindrav::x11 {

class StartupMessages {
  public:
    // Listens from now on.
    StartupMessages();
    ~StartupMessages();
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    // Waits until the message has come, at most the limit; what came meanwhile is kept.
    bool wait_for(const std::string& message, std::chrono::milliseconds limit);
    const std::vector<std::string>& received() const { return m_received; }
    // The server's time now, as a property change on a window of its own reports it.
    unsigned long server_time();

  private:
    void take(const XClientMessageEvent& event);

    Display* m_display = nullptr;
    Window m_clock = 0;
    Atom m_begin = 0;
    Atom m_more = 0;
    // Messages begun but not yet ended, by the window they come from.
    std::map<Window, std::string> m_partial;
    std::vector<std::string> m_received;
};

}  // namespace zindrav::x11
