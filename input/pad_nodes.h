#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace zindrav {

// The open pads' device nodes (/dev/input/eventN), opened a second time only to wait on them with
// poll(). The kernel gives every reader of a node its own copy of the reports, so what is read
// here is thrown away and SDL still reads its own. A pad whose node cannot be waited on (SDL's
// virtual pads have none, permission denied, a pad unplugged) stays known but unwatched.
class PadNodes {
  public:
    enum class Wake { timeout, node, stop };

    PadNodes() = default;
    ~PadNodes();
    PadNodes(const PadNodes&) = delete;
    PadNodes& operator=(const PadNodes&) = delete;

    // Opens the node of a pad not known yet; path may be null.
    void watch(int id, const char* path);
    // Forgets, and closes the nodes of, the pads not among these.
    void keep_only(const std::vector<int>& ids);
    // Pads whose node is being waited on.
    std::size_t watched() const;

    // Waits until stop_fd or, when listening, a watched node is readable, at most the timeout,
    // and reads away what the nodes hold. Not listening, it waits the whole timeout (unless
    // stopped) and then tells whether a node spoke meanwhile: a pad that keeps reporting wakes
    // the thread once a timeout, not at every report. A node that fails or hangs up is no longer
    // watched.
    Wake wait(int stop_fd, std::chrono::milliseconds timeout, bool listen);

  private:
    struct Node {
        int id;
        int fd;  // -1 when unwatched
    };

    Wake take_reports(int stop_fd, std::chrono::milliseconds timeout);
    bool knows(int id) const;
    // False once the node is gone.
    static bool drain(int fd);
    static void forget(Node& node);

    std::vector<Node> m_nodes;
    std::vector<pollfd> m_polled;  // kept between waits, so that waiting allocates nothing
};

}  // namespace zindrav
