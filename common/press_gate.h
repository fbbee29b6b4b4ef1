#pragma once

#include <mutex>

#include "common/key_press.h"

namespace zindrav {

// The one way a pad's presses reach the program, from whichever thread reads them. Once close()
// has returned none is being handed on and none will be, and the handler is let go, so that
// nothing it refers to is reached after the window has gone.
class PressGate {
  public:
    explicit PressGate(KeyHandler to) : m_to(std::move(to)) {}

    void deliver(const KeyPress& press) {
        const std::lock_guard lock(m_mutex);
        if (m_to) m_to(press);
    }
    // Waits only for a press being handed on now.
    void close() {
        const std::lock_guard lock(m_mutex);
        m_to = nullptr;
    }

  private:
    std::mutex m_mutex;
    KeyHandler m_to;
};

}  // namespace zindrav
