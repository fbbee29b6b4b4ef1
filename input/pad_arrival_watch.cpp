#include "input/pad_arrival_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zindrav {

PadArrivalWatch::PadArrivalWatch(const std::filesystem::path& folder)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0 &&
        inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

PadArrivalWatch::~PadArrivalWatch() {
    if (m_fd >= 0) close(m_fd);
}

PadArrivalWatch::Wake PadArrivalWatch::wait(int stop_fd, std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{.fd = stop_fd, .events = POLLIN, .revents = 0},
                     {.fd = m_fd, .events = POLLIN, .revents = 0}};
    if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return Wake::timeout;
    if (fds[0].revents) return Wake::stop;
    char buffer[4096];
    while (read(m_fd, buffer, sizeof buffer) > 0) {
    }
    return Wake::node;
}

}  // namespace zindrav
