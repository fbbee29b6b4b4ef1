#include "program/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

namespace zindrav {

namespace {

// A window that is never shown on screen still gets its sounds and pads.
constexpr int latest_ms = 1000;

// Watches the application's events, since the first paint may reach any widget of the window.
class FirstFrameWatch : public QObject {
  public:
    FirstFrameWatch(QWidget& window, std::function<void()> then)
        : QObject(&window), m_window(window), m_then(std::move(then)) {
        qApp->installEventFilter(this);
        // A timer of its own, not a single shot: it goes with the window if that closes first.
        m_latest.setSingleShot(true);
        QObject::connect(&m_latest, &QTimer::timeout, this, [this] { run(); });
        m_latest.start(latest_ms);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            qApp->removeEventFilter(this);
            // After the paint has been flushed to the screen.
            const auto run_now = [this] { run(); };
            QMetaObject::invokeMethod(this, run_now, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void run() {
        m_latest.stop();
        if (!m_then) return;
        qApp->removeEventFilter(this);
        const auto then = std::move(m_then);
        m_then = nullptr;
        then();
    }

    QWidget& m_window;
    std::function<void()> m_then;
    QTimer m_latest;
};

}  // namespace

void after_first_frame(QWidget& window, std::function<void()> then) {
    new FirstFrameWatch(window, std::move(then));
}

}  // namespace zindrav
