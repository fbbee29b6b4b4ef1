#include "input/stop_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zindrav {

StopSignal::StopSignal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
    if (m_fd >= 0) close(m_fd);
}

void StopSignal::notify_all() {
    if (m_fd < 0) return;
    const std::uint64_t one = 1;
    // Only fails when the counter is full, and then the fd is readable already.
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

}  // namespace zindrav
