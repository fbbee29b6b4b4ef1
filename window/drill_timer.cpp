#include "window/drill_timer.h"

#include <algorithm>

namespace zindrav {

DrillTimer::DrillTimer(QObject* parent) : QObject(parent), m_timer(this) {
    // The marker's pace is the game's clock; coarse timers would let it drift.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (on_tick) on_tick();
    });
}

void DrillTimer::set_period(int ms) {
    const int period = std::max(ms, 0);
    if (period == m_period) return;
    m_period = period;
    m_timer.stop();
    if (period > 0) m_timer.start(period);
}

void DrillTimer::stop() {
    m_timer.stop();
    m_period = 0;
}

}  // namespace zindrav
