// The baseline: a bare Qt window of the game's size with one slider, moved one step by a 10 ms
// precise timer, as the game's marker is.
#include <QApplication>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include "startup_probe.h"

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(440, 194);
    QSlider slider(Qt::Horizontal, &window);
    slider.setGeometry(110, 100, 220, 24);
    slider.setRange(0, 270);
    zindrav::bench::FirstFrameProbe probe(window, run_seconds);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        probe.count_tick();
        slider.setValue(slider.value() == slider.maximum() ? 0 : slider.value() + 1);
    });
    timer.start(10);
    window.show();
    zindrav::bench::phase("start");
    return QApplication::exec();
}
