// How long a pad press takes from the pad reader pulling it out of SDL's queue to the drill's key
// handler, in the real window with the marker sweeping, wired as the program wires it. A virtual
// controller, driven from a thread of its own, taps the d-pad; the time from setting its button
// (which includes the wait for the reader's next pump) is reported beside. First, what the reader
// alone costs while nothing is pressed: the process's CPU time with only the reader awake, without
// a pad and with one plugged in. With ZINDRAV_BENCH_PAD_NODE set the pad has a silent node
// (silent_pad_node.cpp), and the resting figure is that of the reader waiting on it.
//   bench_pad_latency [--presses N] [--load K] [--idle-seconds S]
#include <atomic>
#include <cstdio>
#include <random>

#include <sys/resource.h>
#include <thread>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "common/command_options.h"
#include "common/sdl_setup.h"
#include "cpu_load.h"
#include "desktop/application_setup.h"
#include "input/pad_reader.h"
#include "output_player.h"
#include "program/built_in_media.h"
#include "program/game.h"
#include "program/pad_delivery.h"
#include "sound/sound_output.h"
#include "stats.h"
#include "virtual_pad.h"

using namespace zindrav;
using namespace zindrav::bench;

namespace {

struct Times {
    explicit Times(std::size_t n) : set(n), pulled(n), handled(n) {}
    std::vector<Clock::time_point> set, pulled, handled;
    std::atomic<int> pulled_count{0};
    std::atomic<int> handled_count{0};
};

bool wait_for(const std::atomic<int>& count, int at_least) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (count.load() < at_least) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Taps the d-pad round and round, each tap after the last was handled and a random pause, so
// that the taps fall anywhere in the reader's pace.
void drive(const PadReader& pads, Times& times, int presses, bool& ok) {
    constexpr int dpad[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                             SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    std::minstd_rand random(14);
    std::uniform_int_distribution<int> pause_us(0, 6'000);
    testing::VirtualPad pad(testing::VirtualPad::controller);
    ok = pad.attached();
    // Presses count once the reader has opened the pad.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ok && pads.open_pads() == 0) {
        ok = Clock::now() < deadline;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; ok && i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        const int button = dpad[i % 4];
        times.set[static_cast<std::size_t>(i)] = Clock::now();
        ok = pad.set_button(button, true) && pad.set_button(button, false) &&
             wait_for(times.handled_count, i + 1);
    }
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU milliseconds per second of the whole process while this thread sleeps.
double idle_cpu(double seconds) {
    const double before = cpu_seconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 1000 * (cpu_seconds() - before) /
           std::chrono::duration<double>(Clock::now() - start).count();
}

bool measure_idle_reader(double seconds) {
    PadReader reader([](const KeyPress&) {});
    if (!reader.wait_until_running(std::chrono::seconds(5))) return false;
    const double without = idle_cpu(seconds);
    testing::VirtualPad pad(testing::VirtualPad::controller);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (reader.open_pads() == 0) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const PadReader::Settings pace;
    const double resting = idle_cpu(seconds);
    // One press, and the fast pace holds for a while.
    if (!pad.tap(SDL_CONTROLLER_BUTTON_B)) return false;
    constexpr double fast_seconds = 2;
    const double fast = idle_cpu(fast_seconds);
    std::printf(
        "pad reader alone, nothing pressed: no pad %.3f ms/s (%.0f s, pace %lld ms), a pad "
        "resting %.3f ms/s (%.0f s, pace %lld ms), fast pace %.3f ms/s (pace %lld ms)\n",
        without, seconds, static_cast<long long>(pace.idle_pace.count()), resting, seconds,
        static_cast<long long>(pace.resting_pace.count()), fast,
        static_cast<long long>(pace.active_pace.count()));
    std::printf(
        "RESULT pad idle_cpu no_pad_ms_per_s=%.4f resting_ms_per_s=%.4f fast_ms_per_s=%.4f\n",
        without, resting, fast);
    return true;
}

std::vector<double> spans(const std::vector<Clock::time_point>& from,
                          const std::vector<Clock::time_point>& to, int count) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ms.push_back(millis(to[at] - from[at]));
    }
    return ms;
}

void print(const char* what, const char* key, const std::vector<double>& ms) {
    std::printf("  %-34s median %.3f  p99 %.3f  max %.3f ms\n", what, median(ms),
                percentile(ms, 99), maximum(ms));
    std::printf("RESULT pad %s median_ms=%.4f p99_ms=%.4f max_ms=%.4f\n", key, median(ms),
                percentile(ms, 99), maximum(ms));
}

}  // namespace

int main(int argc, char** argv) {
    int presses = 2000;
    int load = 0;
    double idle_seconds = 10;
    read_options_or_exit(
        argc, argv, 1,
        {{"--presses", &presses}, {"--load", &load}, {"--idle-seconds", &idle_seconds}},
        "bench_pad_latency [--presses N] [--load K] [--idle-seconds S]");
    CpuLoad hogs(load);
    default_environment();
    prepare_sdl();
    if (idle_seconds > 0 && !measure_idle_reader(idle_seconds)) {
        std::fprintf(stderr, "bench_pad_latency: SDL's controller subsystem did not start\n");
        return 1;
    }
    Times times(static_cast<std::size_t>(presses));

    SoundOutput sound(all_sounds(built_in_media()));
    OutputPlayer player(sound);
    QApplication app(argc, argv);
    set_up_application(app);
    add_streak_face();
    Game game(player);
    game.layer().keys().set_handler([&](const KeyPress& press) {
        const int i = times.handled_count.load();
        if (i < presses) times.handled[static_cast<std::size_t>(i)] = Clock::now();
        game.drill().handle_key_down(press.key_code, press.modifier_state);
        times.handled_count.fetch_add(1);
    });
    PadReader pads([&times, presses, deliver = pad_delivery(game.layer())](const KeyPress& press) {
        const int i = times.pulled_count.load();
        if (i < presses) times.pulled[static_cast<std::size_t>(i)] = Clock::now();
        times.pulled_count.fetch_add(1);
        deliver(press);
    });
    if (!pads.wait_until_running(std::chrono::seconds(5))) {
        std::fprintf(stderr, "bench_pad_latency: SDL's controller subsystem did not start\n");
        return 1;
    }
    game.start();
    bool ok = false;
    std::thread driver(drive, std::cref(pads), std::ref(times), presses, std::ref(ok));
    QApplication::exec();
    driver.join();
    hogs.stop();
    const int count = std::min(times.handled_count.load(), presses);
    if (!ok || times.pulled_count.load() != times.handled_count.load()) {
        std::fprintf(stderr, "bench_pad_latency: %d pulled, %d handled of %d\n",
                     times.pulled_count.load(), times.handled_count.load(), presses);
        return 1;
    }
    std::printf("pad presses: %d d-pad taps, load %d, reader pace %lld ms with a pad\n", count,
                load, static_cast<long long>(PadReader::Settings{}.active_pace.count()));
    print("pulled from SDL -> drill handler", "pulled_to_handler",
          spans(times.pulled, times.handled, count));
    print("button set -> drill handler", "set_to_handler", spans(times.set, times.handled, count));
    return 0;
}
