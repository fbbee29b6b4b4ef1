// Starts the game's start-up program and the baseline in turn, several times each, and compares
// their medians measured in this one run: time to the first frame, peak resident memory, and CPU
// time per second while the window runs, the game's also with a (virtual) pad plugged in.
//   bench_startup_compare GAME BASELINE [--runs N] [--cpu-runs M] [--cpu-seconds S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "command_options.h"
#include "stats.h"

extern char** environ;

using namespace zindrav::bench;

namespace {

using Figures = std::map<std::string, double>;

// Runs one program with the launch time in its environment and parses its RESULT line.
Figures run_once(const std::string& program, double run_seconds, const char* extra_env = nullptr) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string seconds = std::to_string(run_seconds);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--run-seconds"),
                               const_cast<char*>(seconds.c_str()), nullptr};
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ZINDRAV_LAUNCH_NS=", 18) != 0) env_strings.emplace_back(*e);
    }
    if (extra_env) env_strings.emplace_back(extra_env);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    env_strings.push_back(
        "ZINDRAV_LAUNCH_NS=" +
        std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec));
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Figures figures;
    const std::size_t at = text.find("RESULT ");
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s gave no result (status %d)\n", program.c_str(), status);
        return figures;
    }
    const std::string line = text.substr(at + 7, text.find('\n', at) - at - 7);
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        const std::string pair = line.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos)
            figures[pair.substr(0, eq)] = std::strtod(pair.c_str() + eq + 1, nullptr);
        pos = end + 1;
    }
    return figures;
}

std::vector<double> column(const std::vector<Figures>& runs, const char* key) {
    std::vector<double> values;
    for (const Figures& f : runs) {
        if (auto it = f.find(key); it != f.end()) values.push_back(it->second);
    }
    return values;
}

void compare(const char* what, const char* unit, const std::vector<Figures>& game,
             const std::vector<Figures>& baseline, const char* key, double scale) {
    const double g = median(column(game, key)) * scale;
    const double b = median(column(baseline, key)) * scale;
    std::printf("  %-22s game %10.2f %-6s baseline %10.2f %-6s ratio %.2f  (game runs:", what, g,
                unit, b, unit, b > 0 ? g / b : 0.0);
    for (double v : column(game, key)) std::printf(" %.2f", v * scale);
    std::printf("; baseline:");
    for (double v : column(baseline, key)) std::printf(" %.2f", v * scale);
    std::printf(")\n");
    std::printf("RESULT compare %s game=%.4f baseline=%.4f ratio=%.3f\n", key, g, b,
                b > 0 ? g / b : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "bench_startup_compare GAME BASELINE [--runs N] [--cpu-runs M] [--cpu-seconds S]";
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    const std::string game = argv[1];
    const std::string baseline = argv[2];
    int runs = 7;
    int cpu_runs = 3;
    double cpu_seconds = 10;
    zindrav::read_options_or_exit(
        argc, argv, 3,
        {{"--runs", &runs}, {"--cpu-runs", &cpu_runs}, {"--cpu-seconds", &cpu_seconds}}, usage);
    // Untimed first runs warm the page cache for both.
    run_once(game, 0);
    run_once(baseline, 0);
    std::vector<Figures> game_short, baseline_short, game_long, baseline_long, game_pad_long;
    // Alternating, and swapping which goes first, so that a change in the machine's load hits both.
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            game_short.push_back(run_once(game, 0));
            baseline_short.push_back(run_once(baseline, 0));
        } else {
            baseline_short.push_back(run_once(baseline, 0));
            game_short.push_back(run_once(game, 0));
        }
    }
    for (int i = 0; i < cpu_runs; ++i) {
        if (i % 2 == 0) {
            game_long.push_back(run_once(game, cpu_seconds));
            baseline_long.push_back(run_once(baseline, cpu_seconds));
        } else {
            baseline_long.push_back(run_once(baseline, cpu_seconds));
            game_long.push_back(run_once(game, cpu_seconds));
        }
        game_pad_long.push_back(run_once(game, cpu_seconds, "ZINDRAV_BENCH_VIRTUAL_PAD=1"));
    }
    std::printf(
        "start-up and memory against the baseline (medians; %d runs each, %d of %.0f s for CPU):\n",
        runs, cpu_runs, cpu_seconds);
    compare("first frame", "ms", game_short, baseline_short, "first_frame_ms", 1.0);
    compare("peak RSS at start", "MiB", game_short, baseline_short, "vmhwm_kb", 1.0 / 1024);
    compare("peak RSS after run", "MiB", game_long, baseline_long, "vmhwm_kb", 1.0 / 1024);
    compare("CPU per second", "ms/s", game_long, baseline_long, "cpu_per_s", 1000.0);
    compare("CPU per second, a pad", "ms/s", game_pad_long, baseline_long, "cpu_per_s", 1000.0);
    compare("ticks in the CPU run", "", game_long, baseline_long, "ticks", 1.0);
    return 0;
}
