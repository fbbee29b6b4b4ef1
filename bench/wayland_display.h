#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace zindrav::bench {

// A private headless weston (pixman), in a runtime folder of its own, as a Wayland desktop's
// compositor. Every wait is bounded; a compositor that does not come up throws. The destructor
// stops it.
class WaylandDisplay {
  public:
    WaylandDisplay();
    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    // What a client needs to draw there, with Qt's Wayland platform.
    sound_server::Environment client_environment() const;

  private:
    sound_server::TempDir m_dir;
    std::unique_ptr<sound_server::ChildProcess> m_compositor;
};

}  // namespace zindrav::bench
