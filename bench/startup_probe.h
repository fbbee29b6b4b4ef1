#pragma once

// Shared by the game and the baseline start-up programs, so that both are measured alike: the time
// from process start to the window's first expose (mapped: on X11 it follows the map at once, on
// Wayland the compositor's first configure) and to the end of its first painted expose, the CPU
// time used per second while the window runs, and the peak resident memory. Prints one RESULT line
// and quits.
//   --run-seconds S   measure CPU over S seconds, from 1 s after the first frame (0: quit at once)
// A program may hold the measurement back after the first frame (to play first) and release it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "common/command_options.h"

namespace zindrav::bench {

inline double monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The launcher passes its CLOCK_MONOTONIC just before spawning; otherwise the kernel's start time,
// which has only clock-tick resolution.
inline double ms_since_process_start() {
    if (const char* launched = std::getenv("ZINDRAV_LAUNCH_NS")) {
        return monotonic_ms() - std::strtod(launched, nullptr) / 1e6;
    }
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const std::size_t end = stat.rfind(')');
    unsigned long long start_ticks = 0;
    const char* p = stat.c_str() + end + 2;
    for (int field = 3; field < 22; ++field) p = std::strchr(p, ' ') + 1;
    start_ticks = std::strtoull(p, nullptr, 10);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now_ms =
        static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
    return now_ms -
           1e3 * static_cast<double>(start_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// With ZINDRAV_PROBE_PHASES set, prints when each start-up step ended, to find where time goes.
inline void phase(const char* what) {
    static const bool wanted = std::getenv("ZINDRAV_PROBE_PHASES") != nullptr;
    if (wanted) std::fprintf(stderr, "phase %-22s %7.2f ms\n", what, ms_since_process_start());
}

inline long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, length, field) == 0)
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

inline double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Catches the first expose of the window that paints it, and lets it finish (paint and flush)
// before taking the time.
class FirstFrameProbe : public QObject {
  public:
    FirstFrameProbe(QWidget& window, double run_seconds)
        : m_window(window), m_run_seconds(run_seconds) {
        qApp->installEventFilter(this);
    }

    // Marker or slider ticks seen during the CPU measurement, to show both did the same work.
    long ticks = 0;
    void count_tick() {
        if (m_measuring) ++ticks;
    }

    bool first_frame_seen() const { return m_done; }
    // More " key=value" pairs for the RESULT line.
    std::string extra_result;

    // Until release(), the CPU measurement does not start; release() starts it 1 s later.
    void hold() { m_held = true; }
    void release() {
        if (!m_held) return;
        m_held = false;
        if (m_done && m_run_seconds > 0) measure_after_settling();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_done) return false;
        if (watched == &m_window && event->type() == QEvent::Paint) m_painted = true;
        const bool frame_event =
            (event->type() == QEvent::Expose && watched == m_window.windowHandle()) ||
            (event->type() == QEvent::UpdateRequest && watched == &m_window);
        if (!frame_event) return false;
        if (m_mapped_ms == 0 && event->type() == QEvent::Expose) {
            m_mapped_ms = ms_since_process_start();
            phase("mapped");
        }
        // Delivered here by hand, so that the time is taken after the paint and flush it causes.
        static_cast<QObject*>(watched)->event(event);
        if (m_painted) first_frame();
        return true;
    }

  private:
    void first_frame() {
        m_done = true;
        m_first_frame_ms = ms_since_process_start();
        phase("first frame");
        qApp->removeEventFilter(this);
        if (m_run_seconds <= 0) {
            QTimer::singleShot(0, [this] { finish(0); });
            return;
        }
        if (!m_held) measure_after_settling();
    }

    void measure_after_settling() {
        QTimer::singleShot(1000, [this] {
            m_measuring = true;
            m_cpu_start = cpu_seconds();
            m_wall_start = monotonic_ms();
            QTimer::singleShot(static_cast<int>(m_run_seconds * 1000), [this] {
                m_measuring = false;
                finish((cpu_seconds() - m_cpu_start) / ((monotonic_ms() - m_wall_start) / 1e3));
            });
        });
    }

    void finish(double cpu_per_second) {
        std::printf(
            "RESULT mapped_ms=%.2f first_frame_ms=%.2f vmhwm_kb=%ld vmrss_kb=%ld cpu_per_s=%.5f "
            "ticks=%ld%s\n",
            m_mapped_ms, m_first_frame_ms, status_kb("VmHWM:"), status_kb("VmRSS:"), cpu_per_second,
            ticks, extra_result.c_str());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget& m_window;
    double m_run_seconds;
    bool m_painted = false;
    bool m_done = false;
    bool m_measuring = false;
    bool m_held = false;
    double m_mapped_ms = 0;
    double m_first_frame_ms = 0;
    double m_cpu_start = 0;
    double m_wall_start = 0;
};

inline double run_seconds_argument(int argc, char** argv) {
    double seconds = 0;
    const std::string usage = std::string(argv[0]) + " [--run-seconds S]";
    read_options_or_exit(argc, argv, 1, {{"--run-seconds", &seconds}}, usage.c_str());
    return seconds;
}

}  // namespace zindrav::bench
