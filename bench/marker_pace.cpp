// Runs the real game window and records the time of every marker tick, to see whether the marker
// keeps its nominal pace of one position per 10 ms and 2.710 s per sweep.
//   bench_marker_pace [--seconds N] [--load K]
// --load K spins K CPU-bound child processes for the whole run (and stops them).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <QApplication>
#include <QTimer>

#include "common/command_options.h"
#include "cpu_load.h"
#include "drill/control_names.h"
#include "drill/rule_tables.h"
#include "program/game_start.h"
#include "stats.h"

using namespace zindrav;
using namespace zindrav::bench;

namespace {

constexpr double nominal_period_ms = 10.0;
constexpr int sweep_ticks = rules::marker_last_position + 1;
constexpr double nominal_sweep_ms = sweep_ticks * nominal_period_ms;
// Start-up, the first paints and font loading are not the steady pace.
constexpr int warm_up_ticks = 50;

struct Tick {
    Clock::time_point at;
    int position;
    float handler_us;  // the drill's tick handler alone
};

struct Switches {
    long voluntary = 0;
    long involuntary = 0;
};

Switches context_switches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

void report(const std::vector<Tick>& all, int load, double seconds, Switches switches) {
    if (all.size() < static_cast<std::size_t>(warm_up_ticks) + 2) {
        std::printf("too few ticks (%zu)\n", all.size());
        return;
    }
    const std::vector<Tick> ticks(all.begin() + warm_up_ticks, all.end());
    std::vector<double> intervals;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        intervals.push_back(millis(ticks[i].at - ticks[i - 1].at));
    int late = 0;
    for (double ms : intervals) late += ms > 15.0;

    // A sweep runs from one wrap to position 0 to the next.
    std::vector<double> sweeps;
    std::vector<std::size_t> wraps;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i].position == 0) wraps.push_back(i);
    }
    int short_sweeps = 0;
    for (std::size_t k = 1; k < wraps.size(); ++k) {
        // Only whole sweeps count; the marker is never moved otherwise here, so this is a guard.
        if (wraps[k] - wraps[k - 1] != static_cast<std::size_t>(sweep_ticks)) {
            ++short_sweeps;
            continue;
        }
        sweeps.push_back(millis(ticks[wraps[k]].at - ticks[wraps[k - 1]].at));
    }
    const double span_ms = millis(ticks.back().at - ticks.front().at);
    const double drift_ms = span_ms - nominal_period_ms * static_cast<double>(ticks.size() - 1);

    std::printf("marker pace, %s: %.0f s run, %zu ticks measured (first %d skipped)\n",
                load > 0 ? "loaded" : "idle", seconds, ticks.size(), warm_up_ticks);
    if (load > 0) std::printf("  load: %d CPU-bound process(es) started by the benchmark\n", load);
    std::printf(
        "  interval ms: mean %.3f  median %.3f  p99 %.3f  max %.3f  min %.3f  (>15 ms: %d)\n",
        mean(intervals), median(intervals), percentile(intervals, 99), maximum(intervals),
        minimum(intervals), late);
    std::vector<double> handler;
    for (const Tick& t : ticks) handler.push_back(t.handler_us);
    std::printf(
        "  tick handler us: median %.1f  max %.1f; event thread switches: %ld voluntary, %ld "
        "involuntary"
        " (preempted)\n",
        median(handler), maximum(handler), switches.voluntary, switches.involuntary);
    std::printf("  drift against 10 ms a tick over the run: %+.1f ms (%+.3f %%)\n", drift_ms,
                100.0 * drift_ms / (span_ms - drift_ms));
    if (sweeps.empty()) {
        std::printf("  no full sweep measured\n");
        return;
    }
    const double sweep_median = median(sweeps);
    const double worst =
        std::abs(maximum(sweeps) - nominal_sweep_ms) > std::abs(minimum(sweeps) - nominal_sweep_ms)
            ? maximum(sweeps)
            : minimum(sweeps);
    std::printf(
        "  full sweeps (%d ticks): %zu, median %.4f s  mean %.4f s  min %.4f s  max %.4f s\n",
        sweep_ticks, sweeps.size(), sweep_median / 1000, mean(sweeps) / 1000,
        minimum(sweeps) / 1000, maximum(sweeps) / 1000);
    std::printf("  sweep against 2.710 s: median %+.3f %%  worst %+.3f %%\n",
                100.0 * (sweep_median - nominal_sweep_ms) / nominal_sweep_ms,
                100.0 * (worst - nominal_sweep_ms) / nominal_sweep_ms);
    if (short_sweeps) std::printf("  sweeps of another length: %d\n", short_sweeps);
    std::printf(
        "RESULT pace load=%d mean_ms=%.3f median_ms=%.3f p99_ms=%.3f max_ms=%.3f sweep_s=%.4f\n",
        load, mean(intervals), median(intervals), percentile(intervals, 99), maximum(intervals),
        sweep_median / 1000);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    int load = 0;
    read_options_or_exit(argc, argv, 1, {{"--seconds", &seconds}, {"--load", &load}},
                         "bench_marker_pace [--seconds N] [--load K]");
    // Before QApplication starts any thread.
    CpuLoad hogs(load);
    default_environment();

    Switches before;
    std::vector<Tick> ticks;
    ticks.reserve(static_cast<std::size_t>(seconds * 150) + 1000);
    run_game(argc, argv, [&](Game& game) {
        // The drill still runs: the recorder wraps the handler the game bound.
        const Drill& drill = game.drill();
        DrillTimer* timer = game.window().timer(names::marker_timer);
        timer->on_tick = [&ticks, &drill, drill_tick = timer->on_tick] {
            const auto at = Clock::now();
            drill_tick();
            ticks.push_back(
                {at, drill.state().marker_position, static_cast<float>(micros(Clock::now() - at))});
        };
        QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, &QCoreApplication::quit);
        before = context_switches();
    });
    const Switches after = context_switches();
    const Switches switches = {after.voluntary - before.voluntary,
                               after.involuntary - before.involuntary};
    hogs.stop();
    report(ticks, load, seconds, switches);
    return 0;
}
