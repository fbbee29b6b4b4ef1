#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zindrav::x11 {

// The game started as a child process, its stdout and stderr caught in files, so a test can ask
// whether it is alive, how much memory it holds, how it ended and what it printed.
class GameProcess {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Adds the given variables to the inherited environment and removes the named ones, and passes
    // the arguments. The game gets a private XDG_RUNTIME_DIR of its own, and that folder's session
    // bus address (no bus runs there), unless `extra` names them.
    GameProcess(const std::string& program, const Environment& extra,
                const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& removed = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Its own XDG_RUNTIME_DIR, made for it and removed with it.
    std::string runtime_dir() const { return m_dir + "/runtime"; }
    bool alive();
    // Resident memory from /proc/PID/status, in KiB; nothing once the process is gone.
    std::optional<long> rss_kib() const;
    // The raw wait status once it has ended within the time; nothing if it is still running.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    void kill_now();
    // Everything it wrote to stdout and stderr so far.
    std::string output() const;

  private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_dir;
    std::string m_out_path;
    std::string m_err_path;
};

// "exited with 0", "killed by signal 11", ...
std::string describe_status(int status);

}  // namespace zindrav::x11
