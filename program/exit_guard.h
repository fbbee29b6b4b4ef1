#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zindrav {

// Bounds the end of the program once the player has closed the window. Qt's Wayland platform can
// hang for good tearing itself down (its event thread and the display's destructor wait on each
// other), and the player would be left with a process that never ends: past the limit the
// program ends with its status, as it does when a device thread is stuck. Disarmed on
// destruction.
class ExitGuard {
  public:
    ExitGuard() = default;
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

    // From now on the program ends with this status at the deadline, unless it has ended first.
    void arm(std::chrono::steady_clock::time_point deadline, int status);

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::thread m_thread;
};

}  // namespace zindrav
