#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

namespace zindrav {

// A timer whose period can be rewritten without losing its rhythm. Ticks never pile up: periods
// missed while the thread was busy merge into one tick.
class DrillTimer : public QObject {
  public:
    explicit DrillTimer(QObject* parent);

    // Negative counts as 0, which stops the timer; the current period again changes nothing;
    // another period restarts it so that the next tick comes one full period later.
    void set_period(int ms);
    int period() const { return m_period; }
    bool running() const { return m_timer.isActive(); }
    void stop();

    std::function<void()> on_tick;

  private:
    QTimer m_timer;
    int m_period = 0;
};

}  // namespace zindrav
