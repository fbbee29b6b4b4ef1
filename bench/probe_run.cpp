/*
 * Runs a program for a given time and collects the figures it prints. The child gets an adjusted
 * copy of this process's environment with its launch time added, and its stdout comes back through
 * a pipe that is read until it closes, the limit passes or a signal asks for a stop. The child is
 * then reaped, and the text is parsed into named numbers. Call stop_on_signals() before the first
 * run if signals should end a run in this orderly way.
 */
#include "probe_run.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>

extern char** environ;

namespace zindrav::bench {

namespace {

// Set by the handler and not cleared again, so after a stop each later run_probe throws.
volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::vector<std::string> environment_with(const EnvChanges& changes) {
    // The last change of a name wins.
    std::map<std::string, std::optional<std::string>> last(changes.begin(), changes.end());
    // The map's constructor keeps the first of two equal names; this loop overwrites it with the
    // last.
    for (const auto& [key, value] : changes) last[key] = value;
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // The inherited launch time is left out because run_probe adds its own, and two entries of
        // one name would make the child's lookup ambiguous.
        if (name != "ZINDRAV_LAUNCH_NS" && !last.count(name)) result.push_back(entry);
    }
    for (const auto& [key, value] : last) {
        // A change without a value removes the variable.
        if (value) result.push_back(key + "=" + *value);
    }
    return result;
}

// Takes the name=number words after the first RESULT: "RESULT a=1.5 b=2" gives 1.5 for a and 2 for
// b. Words without an equals sign are skipped, a value that is no number becomes 0, and text
// without RESULT gives an empty map.
Figures parse_result(const std::string& text) {
    Figures figures;
    const std::size_t at = text.find("RESULT ");
    if (at == std::string::npos) return figures;
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at + 7, end == std::string::npos ? end : end - at - 7);
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t stop = std::min(line.find(' ', pos), line.size());
        const std::string pair = line.substr(pos, stop - pos);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos)
            figures[pair.substr(0, eq)] = std::strtod(pair.c_str() + eq + 1, nullptr);
        pos = stop + 1;
    }
    return figures;
}

// Reads the child's output until it closes it, the limit passes or a stop is requested.
std::string read_until_closed(int fd, double deadline, bool& timed_out) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const double left = deadline - monotonic_seconds();
        if (left <= 0 || stop_requested) {
            // A stop is reported as a timeout too, so that run_probe kills the child; it tells the
            // two apart by stop_requested.
            timed_out = true;
            return text;
        }
        pollfd ready{fd, POLLIN, 0};
        // The added millisecond keeps a remainder below 1 ms from becoming a zero wait that spins.
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

void stop_on_signals() {
    struct sigaction action = {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a waiting poll returns at once.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

Figures run_probe(const std::string& program, double run_seconds, const EnvChanges& env,
                  double limit_seconds) {
    if (stop_requested) throw std::runtime_error("stopped");
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string seconds = std::to_string(run_seconds);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--run-seconds"),
                               const_cast<char*>(seconds.c_str()), nullptr};
    std::vector<std::string> env_strings = environment_with(env);
    // Read after the environment is built, so that work is not counted in the child's start-up
    // time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    env_strings.push_back(
        "ZINDRAV_LAUNCH_NS=" +
        std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec));
    // Pointers are taken only once the list is complete, as another push_back could move the
    // strings.
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Left open here, this write end would keep the pipe from reporting its end.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    bool timed_out = false;
    const std::string text =
        read_until_closed(out[0], monotonic_seconds() + limit_seconds, timed_out);
    close(out[0]);
    if (timed_out) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Checked after waitpid, so that a stop leaves no zombie behind.
    if (stop_requested) throw std::runtime_error("stopped");
    Figures figures = parse_result(text);
    if (figures.empty()) {
        // An empty result is returned, not thrown, so callers must check for it. The status is
        // waitpid's raw value: on Linux exit code 1 prints as 256.
        std::fprintf(stderr, "%s gave no result (%s, status %d)\n", program.c_str(),
                     timed_out ? "killed at the time limit" : "ended", status);
    }
    return figures;
}

}  // namespace zindrav::bench
