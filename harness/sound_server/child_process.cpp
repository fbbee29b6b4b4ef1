/*
 * Starts programs by fork and exec, each leading its own process group, and stops them by
 * signalling that group. A long-lived child writes to log files and stays with its object until it
 * is reaped; a one-off command is read through a pipe and reaped within a single call. Both go
 * through the same spawn step, which returns once the fork is done, so a program that cannot be
 * executed shows up as exit status 127, not as an exception.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zindrav::sound_server {

namespace {

using Clock = std::chrono::steady_clock;

// "NAME=value" strings: the inherited environment with the given names replaced or added.
std::vector<std::string> merged_environment(const Environment& env) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // An inherited entry is dropped when its name is overridden: with LC_ALL set to C in env,
        // "LC_ALL=de_DE" is skipped here and "LC_ALL=C" is appended below.
        for (const auto& [key, value] : env) replaced = replaced || key == name;
        if (!replaced) merged.push_back(text);
    }
    for (const auto& [key, value] : env) merged.push_back(key + "=" + value);
    return merged;
}

// The result points into the strings' own storage, so they must outlive it and stay unchanged;
// exec needs the closing null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Everything that allocates happens before the fork: the caller may have threads.
pid_t spawn(const std::vector<std::string>& argv, const Environment& env, int out_fd, int err_fd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = merged_environment(env);
    std::vector<char*> arg_pointers = pointers(args);
    std::vector<char*> var_pointers = pointers(vars);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        // dup2 clears close-on-exec on the copies, so 0, 1 and 2 survive the exec while the
        // original descriptors close.
        dup2(in, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        execvpe(arg_pointers[0], arg_pointers.data(), var_pointers.data());
        // Reached only if exec failed; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // Set on both sides, so that the group exists whichever runs first.
    setpgid(pid, pid);
    close(in);
    return pid;
}

int open_for_writing(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    return fd;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                           const std::string& log_path, const std::string& stdout_path) {
    const int log = open_for_writing(log_path);
    const int out = stdout_path.empty() ? log : open_for_writing(stdout_path);
    m_pid = spawn(argv, env, out, log);
    // Both names may hold the same descriptor, which must be closed just once.
    if (out != log) close(out);
    close(log);
}

ChildProcess::~ChildProcess() { kill_now(); }

bool ChildProcess::alive() {
    if (m_reaped) return false;
    int status = 0;
    // A successful wait frees the pid for reuse, so m_reaped keeps later calls from signalling or
    // waiting for it.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_reaped = true;
    return !m_reaped;
}

void ChildProcess::signal(int number) {
    if (!m_reaped) ::kill(-m_pid, number);
}

void ChildProcess::kill_now() {
    if (m_reaped) return;
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
}

CommandResult run_command(const std::vector<std::string>& argv, const Environment& env,
                          std::chrono::milliseconds limit) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(argv, env, fds[1], fds[1]);
    // The parent's copy of the write end has to go, or read would never report end of file.
    close(fds[1]);
    const auto deadline = Clock::now() + limit;
    CommandResult result;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd ready{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    // Output can end before the process does, so its exit gets what is left of the limit; if
    // reading used it all up, the group is killed and status stays empty.
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.status = status;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return result;
}

TempDir::TempDir(const std::string& prefix) {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so name then holds the real path.
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    m_path = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace zindrav::sound_server
