/*
 * Waits on the device nodes of open pads and throws away what they report, so that a thread can
 * sleep until a pad speaks. watch() and keep_only() maintain the list of pads, and wait() polls
 * their nodes along with a stop descriptor. A node that fails is closed but its entry stays with a
 * descriptor of -1, until keep_only() drops that id.
 */
#include "input/pad_nodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zindrav {

namespace {

// A regular file or a folder would always look readable to poll().
int open_node(const char* path) {
    if (!path || !*path) return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status = {};
    // Checked on the open descriptor, so the answer is about the very node that will be polled.
    if (fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PadNodes::~PadNodes() {
    for (Node& node : m_nodes) forget(node);
}

void PadNodes::watch(int id, const char* path) {
    // An id whose node could not be opened counts as known too, so it is not tried again until
    // keep_only() has dropped it.
    if (knows(id)) return;
    m_nodes.push_back(Node{.id = id, .fd = open_node(path)});
}

void PadNodes::keep_only(const std::vector<int>& ids) {
    std::erase_if(m_nodes, [&ids](Node& node) {
        if (std::find(ids.begin(), ids.end(), node.id) != ids.end()) return false;
        // A Node does not close its descriptor when destroyed, so it must be closed before the
        // entry is erased.
        forget(node);
        return true;
    });
}

std::size_t PadNodes::watched() const {
    return static_cast<std::size_t>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                                  [](const Node& node) { return node.fd >= 0; }));
}

PadNodes::Wake PadNodes::wait(int stop_fd, std::chrono::milliseconds timeout, bool listen) {
    if (listen) return take_reports(stop_fd, timeout);
    pollfd stop{.fd = stop_fd, .events = POLLIN, .revents = 0};
    // Only the stop descriptor is polled here, so reports pile up in the nodes without waking the
    // thread; the call below then collects them without waiting.
    if (poll(&stop, 1, static_cast<int>(timeout.count())) > 0) return Wake::stop;
    return take_reports(stop_fd, std::chrono::milliseconds(0));
}

PadNodes::Wake PadNodes::take_reports(int stop_fd, std::chrono::milliseconds timeout) {
    m_polled.clear();
    m_polled.push_back(pollfd{.fd = stop_fd, .events = POLLIN, .revents = 0});
    // An unwatched node's -1 is skipped by poll(), which keeps m_polled in step with m_nodes.
    for (const Node& node : m_nodes)
        m_polled.push_back(pollfd{.fd = node.fd, .events = POLLIN, .revents = 0});
    const int ready = poll(m_polled.data(), m_polled.size(), static_cast<int>(timeout.count()));
    // A poll ended by a signal returns -1 and counts as a timeout, so a wait can be shorter than
    // asked.
    if (ready <= 0) return Wake::timeout;
    // On a stop the nodes are not drained; what they hold is still there for the next wait.
    if (m_polled[0].revents != 0) return Wake::stop;
    bool spoke = false;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        // Slot 0 is the stop descriptor, so node i sits at i + 1. The loop may close nodes but
        // must not erase them, or the two lists would shift apart.
        const short revents = m_polled[i + 1].revents;
        if (revents == 0) continue;
        spoke = true;
        const bool alive = !(revents & POLLIN) || drain(m_nodes[i].fd);
        // The failure still counts as the node having spoken, so the caller wakes once for it;
        // later polls skip the -1.
        if (!alive || (revents & (POLLERR | POLLHUP | POLLNVAL))) forget(m_nodes[i]);
    }
    return spoke ? Wake::node : Wake::timeout;
}

bool PadNodes::knows(int id) const {
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [id](const Node& node) { return node.id == id; });
}

bool PadNodes::drain(int fd) {
    // Enough for a pad's packet of reports; a pad reporting faster than we read is not stopped
    // here for good, it only wakes the next wait at once.
    char buffer[1024];
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        // EAGAIN means the node is empty but alive. End of file, as from a pipe without writers,
        // or another error means it is gone.
        return got < 0 && errno == EAGAIN;
    }
    return true;
}

void PadNodes::forget(Node& node) {
    if (node.fd >= 0) close(node.fd);
    // Marks the node unwatched and makes a second call harmless, since the number may by then
    // belong to another file.
    node.fd = -1;
}

}  // namespace zindrav
