#pragma once

#include <csignal>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zindrav::bench {

// CPU-bound child processes that spin until stopped. Start them before any thread exists: a
// forked child of a threaded process may only spin, which is all these do.
class CpuLoad {
  public:
    explicit CpuLoad(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Dies with the benchmark even if that crashes.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) m_children.push_back(pid);
        }
    }
    ~CpuLoad() { stop(); }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

    int size() const { return static_cast<int>(m_children.size()); }

    void stop() {
        for (pid_t pid : m_children) kill(pid, SIGKILL);
        for (pid_t pid : m_children) waitpid(pid, nullptr, 0);
        m_children.clear();
    }

  private:
    std::vector<pid_t> m_children;
};

}  // namespace zindrav::bench
