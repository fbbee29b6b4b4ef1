#include "input/pad_arrival_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zindrav {

namespace {

constexpr std::uint32_t arrivals = IN_CREATE | IN_ATTRIB | IN_MOVED_TO;

// What poll() can wait; negative would wait for good.
std::chrono::milliseconds longest_poll(std::chrono::milliseconds timeout) {
    return std::clamp(timeout, std::chrono::milliseconds(0), std::chrono::milliseconds(INT_MAX));
}

// The folder was removed (devtmpfs removes /dev/input with its last node): nothing comes from
// this watch any more.
bool tells_watch_gone(const char* events, std::size_t size) {
    std::size_t at = 0;
    while (at + sizeof(inotify_event) <= size) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        if (event.mask & IN_IGNORED) return true;
        at += sizeof event + event.len;
    }
    return false;
}

}  // namespace

PadArrivalWatch::PadArrivalWatch(const std::filesystem::path& folder)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), arrivals | IN_ONLYDIR) < 0) forget();
}

PadArrivalWatch::~PadArrivalWatch() { forget(); }

PadArrivalWatch::Wake PadArrivalWatch::wait(int stop_fd, std::chrono::milliseconds timeout) {
    pollfd polled[] = {{.fd = stop_fd, .events = POLLIN, .revents = 0},
                       {.fd = m_fd, .events = POLLIN, .revents = 0}};
    const auto deadline = std::chrono::steady_clock::now() + longest_poll(timeout);
    int ready = 0;
    // A signal ends poll() early; the wait goes on for what is left of the timeout.
    do {
        // Rounded up, or the wait would end before the timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = poll(polled, 2, static_cast<int>(longest_poll(left).count()));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return Wake::timeout;
    if (polled[0].revents != 0) return Wake::stop;
    const bool gone = (polled[1].revents & POLLIN) && !drain();
    // A broken inotify fd would make every later wait end at once.
    if (gone || (polled[1].revents & (POLLERR | POLLHUP | POLLNVAL))) forget();
    return Wake::node;
}

bool PadArrivalWatch::drain() {
    alignas(inotify_event) char buffer[4096];
    // Bounded: what a burst leaves behind only ends the next wait at once.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got > 0 && tells_watch_gone(buffer, static_cast<std::size_t>(got))) return false;
        if (got > 0 || (got < 0 && errno == EINTR)) continue;
        break;
    }
    return true;
}

void PadArrivalWatch::forget() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

}  // namespace zindrav
