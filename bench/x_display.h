#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace zindrav::bench {

// A private X server (Xvfb, on a display number it picks itself) with openbox managing it, as a
// desktop has them. Every wait is bounded; a part that does not come up throws. The destructor
// stops both.
class XDisplay {
  public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }
    // What a client needs to draw there.
    sound_server::Environment client_environment() const { return {{"DISPLAY", m_name}}; }

  private:
    std::string read_display_number() const;
    bool window_manager_announced() const;

    sound_server::TempDir m_dir;
    std::unique_ptr<sound_server::ChildProcess> m_server;
    std::unique_ptr<sound_server::ChildProcess> m_window_manager;
    std::string m_name;
};

}  // namespace zindrav::bench
