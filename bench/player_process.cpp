/*
 * Starts a child program with pipes on its stdin and stdout and exchanges text lines with it.
 * Output is gathered in a buffer and handed out line by line, each read bounded by a deadline.
 * Ending takes two steps: finish() closes stdin and gives the child time to leave, and the
 * destructor kills and reaps a child that was not reaped by then.
 */
#include "player_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace zindrav::bench {

PlayerProcess::PlayerProcess(const std::vector<std::string>& argv) {
    int to_child[2];
    int from_child[2];
    // Without close-on-exec the child would keep the write end of its own stdin and wait in vain
    // for its end. dup2 leaves the flag off the copies at 0 and 1.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Set on both sides of the fork, so the group exists whichever process runs first.
        setpgid(0, 0);
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    setpgid(m_pid, m_pid);
    close(to_child[0]);
    close(from_child[1]);
    m_in = to_child[1];
    m_out = from_child[0];
}

PlayerProcess::~PlayerProcess() {
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (!m_reaped) {
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void PlayerProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the player is gone");
}

std::optional<std::string> PlayerProcess::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Buffered lines go first, even past the deadline: when one read brings two lines, the
        // second call returns its line without polling.
        const auto newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{m_out, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void PlayerProcess::finish(std::chrono::milliseconds limit) {
    close(m_in);
    // Keeps the destructor from closing the descriptor again.
    m_in = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_reaped = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace zindrav::bench
