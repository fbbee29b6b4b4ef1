#include "game_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zindrav::x11 {

namespace {

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

GameProcess::GameProcess(const std::string& program, const Environment& extra,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& removed) {
    char dir_template[] = "/tmp/zindrav-x11-XXXXXX";
    if (!mkdtemp(dir_template)) throw std::runtime_error("mkdtemp failed");
    m_dir = dir_template;
    m_out_path = m_dir + "/stdout";
    m_err_path = m_dir + "/stderr";
    // Qt warns on stderr without a private runtime directory, which a desktop session always has.
    mkdir(runtime_dir().c_str(), 0700);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        const int out = open(m_out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(m_err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("XDG_RUNTIME_DIR", runtime_dir().c_str(), 1);
        // A desktop session has a session bus. Without an address libdbus autolaunches one, and
        // the fork it makes for that from a game with threads running hangs in a sanitized
        // build's allocator; the private runtime's bus, missing, fails at once instead.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime_dir() + "/bus").c_str(), 1);
        // What the game would inherit goes first, so that a test may still set it anew.
        for (const auto& name : removed) unsetenv(name.c_str());
        for (const auto& [name, value] : extra) setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (alive()) {
        kill_now();
    }
    // The runtime directory may hold what the libraries left there (pulse/, ...).
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool GameProcess::alive() {
    if (m_status) return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) {
        m_status = status;
        return false;
    }
    return done == 0;
}

std::optional<long> GameProcess::rss_kib() const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

std::optional<int> GameProcess::wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (alive()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

void GameProcess::kill_now() {
    if (!alive()) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    if (waitpid(m_pid, &status, 0) == m_pid) m_status = status;
}

std::string GameProcess::output() const { return read_whole(m_out_path) + read_whole(m_err_path); }

std::string describe_status(int status) {
    std::ostringstream text;
    if (WIFEXITED(status)) {
        text << "exited with " << WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        text << "killed by signal " << WTERMSIG(status);
    } else {
        text << "wait status " << status;
    }
    return text.str();
}

}  // namespace zindrav::x11
