// Cost of the drill's handlers through the real window layer, with the repaint they cause forced
// inside the measurement: Google Benchmark drives the iterations, each one timed by hand so that
// the set-up between them stays out, and the per-call times give the median and p99.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPaintEvent>
#include <QWindow>

#include "common/sdl_setup.h"
#include "desktop/application_setup.h"
#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/rule_tables.h"
#include "output_player.h"
#include "program/built_in_media.h"
#include "program/game.h"
#include "sound/sound_output.h"
#include "stats.h"
#include "window/window_layer.h"

using namespace zindrav;
using namespace zindrav::bench;

namespace {

// The window's event pump, keeping count of the time spent in sleep_ms, so that the space press
// can be measured without its 300 ms pause: the pause actually measured is subtracted.
class PauseTimingEvents final : public EventPump {
  public:
    EventPump* window = nullptr;  // the game's own, once it is built
    Clock::duration slept{};

    void process_events() override { window->process_events(); }
    void sleep_ms(std::int32_t ms) override {
        const auto start = Clock::now();
        window->sleep_ms(ms);
        slept += Clock::now() - start;
    }
};

// Counts paint events per widget, to show what a handler's repaint covers.
class PaintCounter : public QObject {
  public:
    struct Count {
        int paints = 0;
        long long pixels = 0;
    };
    std::map<std::string, Count> counts;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            std::string name = watched->objectName().toStdString();
            if (name.empty()) name = watched->metaObject()->className();
            Count& c = counts[name];
            ++c.paints;
            c.pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
};

struct Bench {
    SoundOutput sound{all_sounds(built_in_media())};
    OutputPlayer player{sound};
    PauseTimingEvents host;
    Game game{{.sound = player, .events = &host}};
    const Media& media = game.media();
    WindowLayer& layer = game.layer();
    Drill& drill = game.drill();

    Bench() {
        host.window = &layer;
        sound.wait_until_open(std::chrono::seconds(5));
        layer.start();
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!(layer.window().windowHandle() && layer.window().windowHandle()->isExposed()) &&
               Clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QCoreApplication::processEvents();
        // No tick may land inside a measured call; the handlers' own cost is what is measured.
        layer.window().stop_timers();
    }

    // The repaint a handler asked for with update() happens when the event loop handles the
    // window's posted UpdateRequest; sending it now paints and flushes inside the measurement.
    void paint_now() { QCoreApplication::sendPostedEvents(&layer.window(), QEvent::UpdateRequest); }

    // Untimed: every sound stopped, so that each play finds a free channel as in play.
    void quiet() { sound.halt(); }

    void fresh_row() {
        DrillState& s = drill.state_for_test();
        s.hit_flag.fill(0);
        for (int b = 0; b < key_box_count; ++b)
            layer.set_picture(names::key_box[b], media.unlit_arrow[s.arrow_code[b] - 1]);
        paint_now();
    }
};

Bench* g_game = nullptr;

std::int32_t key_for_arrow(std::int32_t arrow_code) {
    for (const rules::CursorKey& key : rules::cursor_keys) {
        if (key.arrow_code == arrow_code) return key.key_code;
    }
    return 0;
}

struct Row {
    std::string name;
    double median_us, p99_us, max_us, pause_ms;
    std::size_t calls;
};
std::vector<Row> g_rows;

void report(benchmark::State& state, const char* name, const std::vector<double>& us,
            double pause_ms) {
    state.counters["median_us"] = median(us);
    state.counters["p99_us"] = percentile(us, 99);
    state.counters["max_us"] = maximum(us);
    g_rows.push_back({name, median(us), percentile(us, 99), maximum(us), pause_ms, us.size()});
}

// Untimed set-up, then the timed call; the iteration's time is what the call took.
template <typename Setup, typename Call>
void run(benchmark::State& state, const char* name, Setup setup, Call call) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    Clock::duration excluded{};
    for (auto _ : state) {
        setup();
        const auto start = Clock::now();
        const Clock::duration extra = call();
        const auto spent = Clock::now() - start - extra;
        excluded += extra;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        us.push_back(micros(spent));
    }
    report(state, name, us, us.empty() ? 0.0 : millis(excluded) / static_cast<double>(us.size()));
}

// The next box of the row gets its own arrow: one decode, one box repainted.
void BM_KeyCorrect(benchmark::State& state) {
    Bench& g = *g_game;
    int box = 0;
    run(
        state, "KeyCorrect",
        [&] {
            g.quiet();
            if (box == key_box_count) box = 0;
            if (box == 0) g.fresh_row();
        },
        [&] {
            g.drill.handle_key_down(key_for_arrow(g.drill.state().arrow_code[box]), 0);
            g.paint_now();
            ++box;
            return Clock::duration{};
        });
}

// Another arrow than the box shows: the error sound and the whole row restored, eight decodes.
void BM_KeyWrong(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "KeyWrong",
        [&] {
            g.quiet();
            g.fresh_row();
        },
        [&] {
            const std::int32_t shown = g.drill.state().arrow_code[0];
            g.drill.handle_key_down(key_for_arrow(shown % 4 + 1), 0);
            g.paint_now();
            return Clock::duration{};
        });
}

// A letter with the row unfinished: the miss steps (sound, streak label hidden, flash stopped).
void BM_KeyMiss(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "KeyMiss", [&] { g.quiet(); },
        [&] {
            g.drill.handle_key_down('A', 0);
            g.paint_now();
            return Clock::duration{};
        });
}

// Space on a finished row in the perfect zone: verdict, then blank, restore and deal the row.
// The pause inside (the measured sleep_ms) is subtracted.
void BM_SpacePerfect(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "SpacePerfect",
        [&] {
            g.quiet();
            DrillState& s = g.drill.state_for_test();
            s.hit_flag.fill(1);
            s.streak_count = 0;
            g.layer.set_position(names::timing_bar, 254);
            g.paint_now();
            g.host.slept = {};
        },
        [&] {
            g.drill.handle_key_down(rules::key_space, 0);
            g.paint_now();
            return g.host.slept;
        });
}

// Space on an unfinished row: the miss steps, then blank, restore and deal. Pause subtracted.
void BM_SpaceMiss(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "SpaceMiss",
        [&] {
            g.quiet();
            g.drill.state_for_test().hit_flag.fill(0);
            g.host.slept = {};
        },
        [&] {
            g.drill.handle_key_down(rules::key_space, 0);
            g.paint_now();
            return g.host.slept;
        });
}

// One marker step and the bar's repaint.
void BM_MarkerTick(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "MarkerTick", [] {},
        [&] {
            g.drill.handle_marker_tick();
            g.paint_now();
            return Clock::duration{};
        });
}

// The step alone; its repaint is done untimed before the next one.
void BM_MarkerTickNoPaint(benchmark::State& state) {
    Bench& g = *g_game;
    run(
        state, "MarkerTickNoPaint", [&] { g.paint_now(); },
        [&] {
            g.drill.handle_marker_tick();
            return Clock::duration{};
        });
}

BENCHMARK(BM_KeyCorrect)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyWrong)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyMiss)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpacePerfect)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpaceMiss)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerTick)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerTickNoPaint)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// What one call repaints, counted apart from the timed runs.
void print_repaint_areas(Bench& g) {
    PaintCounter counter;
    const auto measure = [&](const char* what, auto call) {
        counter.counts.clear();
        qApp->installEventFilter(&counter);
        call();
        qApp->removeEventFilter(&counter);
        std::printf("  %-13s", what);
        for (const auto& [name, c] : counter.counts)
            std::printf(" %s:%d/%lldpx", name.c_str(), c.paints, c.pixels);
        std::printf("\n");
    };
    std::printf("repaints of one call (widget:paints/pixels):\n");
    g.fresh_row();
    measure("correct key", [&] {
        g.drill.handle_key_down(key_for_arrow(g.drill.state().arrow_code[0]), 0);
        g.paint_now();
    });
    g.fresh_row();
    measure("wrong arrow", [&] {
        g.drill.handle_key_down(key_for_arrow(g.drill.state().arrow_code[0] % 4 + 1), 0);
        g.paint_now();
    });
    measure("miss", [&] {
        g.drill.handle_key_down('A', 0);
        g.paint_now();
    });
    measure("marker tick", [&] {
        g.drill.handle_marker_tick();
        g.paint_now();
    });
    g.quiet();
}

}  // namespace

int main(int argc, char** argv) {
    default_environment();
    QApplication app(argc, argv);
    set_up_application(app);
    prepare_sdl();
    add_streak_face();
    auto game = std::make_unique<Bench>();
    g_game = game.get();
    std::printf("sound driver for the handlers: %s (open: %s)\n", std::getenv("SDL_AUDIODRIVER"),
                game->sound.is_open() ? "yes" : "no");
    print_repaint_areas(*game);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nhandler cost per call, repaint included (us):\n");
    std::printf("  %-24s %9s %9s %9s %6s\n", "", "median", "p99", "max", "calls");
    for (const Row& r : g_rows) {
        const std::string& name = r.name;
        std::printf("  %-24s %9.2f %9.2f %9.2f %6zu", name.c_str(), r.median_us, r.p99_us, r.max_us,
                    r.calls);
        if (r.pause_ms > 0)
            std::printf("   (pause of %.2f ms a call measured and left out)", r.pause_ms);
        std::printf("\n");
        std::printf("RESULT handler %s median_us=%.3f p99_us=%.3f max_us=%.3f\n", name.c_str(),
                    r.median_us, r.p99_us, r.max_us);
    }
    game->sound.stop();
    return 0;
}
