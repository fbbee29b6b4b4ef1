// Starts the game's start-up program and the baseline in turn, several times each, and compares
// their medians measured in this one run, on four paths: Qt's offscreen platform, an X server
// with a window manager, that X server with a PipeWire sound server (SDL picks its own driver
// there; elsewhere it plays to its dummy driver), and a weston compositor. The benchmark starts the
// servers itself. Figures: time to the mapped window and to the first frame and peak resident
// memory at start on every path; the peak
// through a session that shows a streak message (offscreen, X11 and weston); CPU time per second
// while the window runs, offscreen, the game's also with a (virtual) pad plugged in.
//   bench_startup_compare GAME BASELINE [--runs N] [--cpu-runs M] [--cpu-seconds S]
//                         [--session-seconds T] [--paths offscreen,x11,pipewire,weston]
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/command_options.h"
#include "probe_run.h"
#include "sound_server.h"
#include "stats.h"
#include "wayland_display.h"
#include "x_display.h"

using namespace zindrav::bench;

namespace {

// Beyond the run itself: start-up, the streak play (two sweeps of the marker) and the settling.
constexpr double run_margin_seconds = 40;

struct Options {
    std::string game;
    std::string baseline;
    int runs = 7;
    int cpu_runs = 3;
    double cpu_seconds = 10;
    double session_seconds = 2;
    std::string paths = "offscreen,x11,pipewire,weston";
};

struct Path {
    std::string name;
    std::string id;  // for the RESULT lines
    EnvChanges env;
    EnvChanges baseline_only = {};
};

struct Runs {
    std::vector<Figures> game;
    std::vector<Figures> baseline;
};

// One row of the table: a figure of one path, game against baseline.
struct Row {
    std::string figure;
    std::string path;
    std::string unit;
    std::string id;  // figure and unit, for the RESULT lines
    std::vector<double> game;
    std::vector<double> baseline;
};

std::vector<double> column(const std::vector<Figures>& runs, const char* key, double scale) {
    std::vector<double> values;
    for (const Figures& f : runs) {
        if (auto it = f.find(key); it != f.end()) values.push_back(it->second * scale);
    }
    return values;
}

Figures run(const std::string& program, double seconds, const EnvChanges& env) {
    return run_probe(program, seconds, env, seconds + run_margin_seconds);
}

// Alternating, and swapping which goes first, so that a change in the machine's load hits both.
Runs interleaved(const Options& options, const Path& path, int rounds, double seconds,
                 const EnvChanges& game_env = {}) {
    EnvChanges game_changes = path.env;
    game_changes.insert(game_changes.end(), game_env.begin(), game_env.end());
    EnvChanges baseline_changes = path.env;
    baseline_changes.insert(baseline_changes.end(), path.baseline_only.begin(),
                            path.baseline_only.end());
    Runs runs;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            runs.game.push_back(run(options.game, seconds, game_changes));
            runs.baseline.push_back(run(options.baseline, seconds, baseline_changes));
        } else {
            runs.baseline.push_back(run(options.baseline, seconds, baseline_changes));
            runs.game.push_back(run(options.game, seconds, game_changes));
        }
    }
    return runs;
}

Row row(const std::string& figure, const Path& path, const std::string& unit, const char* key,
        double scale, const std::vector<Figures>& game, const std::vector<Figures>& baseline) {
    std::string id = figure + (unit.empty() ? "" : " " + unit);
    for (char& c : id) c = c == ' ' ? '_' : c == '/' ? 'p' : c;
    return {figure,
            path.name,
            unit,
            "path=" + path.id + " figure=" + id,
            column(game, key, scale),
            column(baseline, key, scale)};
}

// Short runs: the first frame and the memory it took.
void measure_start(const Options& options, const Path& path, std::vector<Row>& rows) {
    // Untimed first runs warm the page cache and the servers' caches for both.
    run(options.game, 0, path.env);
    EnvChanges baseline_changes = path.env;
    baseline_changes.insert(baseline_changes.end(), path.baseline_only.begin(),
                            path.baseline_only.end());
    run(options.baseline, 0, baseline_changes);
    const Runs runs = interleaved(options, path, options.runs, 0);
    rows.push_back(row("mapped window", path, "ms", "mapped_ms", 1.0, runs.game, runs.baseline));
    rows.push_back(row("first frame", path, "ms", "first_frame_ms", 1.0, runs.game, runs.baseline));
    rows.push_back(
        row("peak memory at start", path, "MiB", "vmhwm_kb", 1.0 / 1024, runs.game, runs.baseline));
}

// Long runs: the game played to a streak message, then its CPU measured.
void measure_session(const Options& options, const Path& path, double seconds, bool with_pad,
                     std::vector<Row>& rows) {
    const Runs runs =
        interleaved(options, path, options.cpu_runs, seconds, {{"ZINDRAV_BENCH_STREAK", "1"}});
    rows.push_back(
        row("session peak memory", path, "MiB", "vmhwm_kb", 1.0 / 1024, runs.game, runs.baseline));
    rows.push_back(
        row("CPU per second", path, "ms/s", "cpu_per_s", 1000.0, runs.game, runs.baseline));
    rows.push_back(row("ticks in the CPU run", path, "", "ticks", 1.0, runs.game, runs.baseline));
    rows.push_back(row("streak shown", path, "", "streak_shown", 1.0, runs.game, {}));
    rows.push_back(row("streak play", path, "ms", "streak_ms", 1.0, runs.game, {}));
    if (!with_pad) return;
    Path pad = path;
    pad.name += ", a pad";
    pad.id += "_pad";
    pad.env.emplace_back("ZINDRAV_BENCH_VIRTUAL_PAD", "1");
    std::vector<Figures> game_pad;
    for (int i = 0; i < options.cpu_runs; ++i)
        game_pad.push_back(run(options.game, seconds, pad.env));
    rows.push_back(
        row("CPU per second", pad, "ms/s", "cpu_per_s", 1000.0, game_pad, runs.baseline));
}

std::string joined(const std::vector<double>& values) {
    std::string text;
    char number[32];
    for (double v : values) {
        std::snprintf(number, sizeof number, "%s%.2f", text.empty() ? "" : " ", v);
        text += number;
    }
    return text;
}

void print(const std::vector<Row>& rows) {
    std::printf("%-22s | %-20s | %12s | %12s | %6s\n", "figure", "path", "game", "baseline",
                "ratio");
    std::printf("%.*s\n", 86, std::string(86, '-').c_str());
    for (const Row& r : rows) {
        const double g = median(r.game);
        const double b = median(r.baseline);
        const double ratio = b > 0 ? g / b : 0.0;
        const std::string unit = r.unit.empty() ? "" : " " + r.unit;
        char game[32], base[32], ratio_text[16];
        std::snprintf(game, sizeof game, "%.2f%s", g, unit.c_str());
        std::snprintf(base, sizeof base, "%.2f%s", b, unit.c_str());
        std::snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
        const bool alone = r.baseline.empty();
        std::printf("%-22s | %-20s | %12s | %12s | %6s\n", r.figure.c_str(), r.path.c_str(), game,
                    alone ? "-" : base, alone ? "-" : ratio_text);
    }
    std::printf("\nevery run (game; baseline):\n");
    for (const Row& r : rows) {
        std::printf("  %s, %s: %s; %s\n", r.figure.c_str(), r.path.c_str(), joined(r.game).c_str(),
                    joined(r.baseline).c_str());
    }
    std::printf("\n");
    for (const Row& r : rows) {
        const double g = median(r.game);
        const double b = median(r.baseline);
        std::printf("RESULT compare %s game=%.4f baseline=%.4f ratio=%.3f\n", r.id.c_str(), g, b,
                    b > 0 ? g / b : 0.0);
    }
}

bool wanted(const Options& options, const char* path) {
    return ("," + options.paths + ",").find(std::string(",") + path + ",") != std::string::npos;
}

void measure(const Options& options) {
    std::vector<Row> rows;
    const EnvChanges silent = {{"QT_QPA_PLATFORM", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
    if (wanted(options, "offscreen")) {
        const Path offscreen{"offscreen", "offscreen", silent};
        measure_start(options, offscreen, rows);
        measure_session(options, offscreen, options.cpu_seconds, true, rows);
    }
    if (wanted(options, "x11") || wanted(options, "pipewire")) {
        const XDisplay display;
        Path x11{"X11", "x11", {{"QT_QPA_PLATFORM", "xcb"}, {"SDL_AUDIODRIVER", "dummy"}}};
        for (const auto& [name, value] : display.client_environment())
            x11.env.emplace_back(name, value);
        if (wanted(options, "x11")) {
            measure_start(options, x11, rows);
            measure_session(options, x11, options.session_seconds, false, rows);
        }
        if (wanted(options, "pipewire")) {
            zindrav::sound_server::SoundServer server(zindrav::sound_server::ServerKind::pipewire);
            server.start();
            Path desktop{"X11 + PipeWire", "x11_pipewire", x11.env};
            desktop.env.emplace_back("SDL_AUDIODRIVER", std::nullopt);
            for (const auto& [name, value] : server.client_environment())
                desktop.env.emplace_back(name, value);
            measure_start(options, desktop, rows);
            measure_session(options, desktop, options.session_seconds, false, rows);
        }
    }
    if (wanted(options, "weston")) {
        const WaylandDisplay display;
        // weston leaves the title bar to the client: the game draws its own, and the baseline
        // goes without one, since Qt's own would cost it about 50 MiB and 35 ms more.
        Path weston{"weston",
                    "weston",
                    {{"SDL_AUDIODRIVER", "dummy"}},
                    {{"QT_WAYLAND_DISABLE_WINDOWDECORATION", "1"}}};
        for (const auto& [name, value] : display.client_environment())
            weston.env.emplace_back(name, value);
        measure_start(options, weston, rows);
        measure_session(options, weston, options.session_seconds, false, rows);
    }
    std::printf(
        "start-up, memory and CPU against the baseline (medians of interleaved runs: %d short "
        "each a path, %d long of %.0f s offscreen and %.0f s under X11 and weston):\n",
        options.runs, options.cpu_runs, options.cpu_seconds, options.session_seconds);
    print(rows);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "bench_startup_compare GAME BASELINE [--runs N] [--cpu-runs M] [--cpu-seconds S] "
        "[--session-seconds T] [--paths offscreen,x11,pipewire,weston]";
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    Options options;
    options.game = argv[1];
    options.baseline = argv[2];
    zindrav::read_options_or_exit(argc, argv, 3,
                                  {{"--runs", &options.runs},
                                   {"--cpu-runs", &options.cpu_runs},
                                   {"--cpu-seconds", &options.cpu_seconds},
                                   {"--session-seconds", &options.session_seconds},
                                   {"--paths", &options.paths}},
                                  usage);
    stop_on_signals();
    try {
        measure(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup_compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
