/*
 * A thread waits for the deadline and ends the process unless the destructor disarms it first.
 */
#include "program/exit_guard.h"

#include <cstdio>
#include <cstdlib>

namespace zindrav {

void ExitGuard::arm(std::chrono::steady_clock::time_point deadline, int status) {
    m_thread = std::thread([this, deadline, status] {
        std::unique_lock lock(m_mutex);
        if (m_done.wait_until(lock, deadline, [this] { return m_disarmed; })) return;
        // _Exit runs no destructors and may leave buffered output unwritten, so it is flushed
        // first.
        std::fflush(nullptr);
        std::_Exit(status);
    });
}

ExitGuard::~ExitGuard() {
    {
        const std::lock_guard lock(m_mutex);
        m_disarmed = true;
    }
    m_done.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace zindrav
