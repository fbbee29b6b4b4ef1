#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zindrav::sound_server {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A helper program in a process group of its own, its stdout and stderr sent to files, so that
// stopping it also stops whatever it started. The destructor kills the group and reaps it.
class ChildProcess {
  public:
    // Runs argv[0] (searched in PATH) with the inherited environment changed by `env`; an empty
    // stdout path sends stdout to the log as well.
    ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                 const std::string& log_path, const std::string& stdout_path = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool alive();
    // Sends the signal to the whole group.
    void signal(int number);
    // SIGKILL to the group, then waits for the child.
    void kill_now();

  private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

struct CommandResult {
    std::optional<int> status;  // nothing when it was killed at the time limit
    std::string output;         // stdout and stderr
};

// Runs a short command to its end, killed (with its group) if it takes longer than the limit.
CommandResult run_command(const std::vector<std::string>& argv, const Environment& env,
                          std::chrono::milliseconds limit);

// A fresh private directory (mode 0700) under /tmp; removed by its destructor.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

}  // namespace zindrav::sound_server
