#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zindrav::bench {

// A player program with its stdin and stdout on pipes, in a process group of its own that the
// destructor kills.
class PlayerProcess {
  public:
    explicit PlayerProcess(const std::vector<std::string>& argv);
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    pid_t pid() const { return m_pid; }
    void send(const std::string& line);
    // The next line it printed, without its newline; nothing at the time limit or its end.
    std::optional<std::string> read_line(std::chrono::milliseconds limit);
    // Closes its stdin and waits for it to end, killing it at the limit.
    void finish(std::chrono::milliseconds limit);

  private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_pending;
    bool m_reaped = false;
};

}  // namespace zindrav::bench
