// The game as main() runs it, asking its own window to be maximised and then made full screen once
// it is shown, as a compositor's or window manager's decoration may; then it closes the window
// with the close button of the game's own title bar, or as the window system's close does where
// there is none. Run under a compositor or window manager by the driver: the program must end
// with status 0 and the window must be back at its size after each request.
// ZINDRAV_TITLE_BAR says who must draw the title bar: "game" (with no maximise button, and no
// decoration of Qt's) or "system"; with the system's, the program only checks that and closes.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <functional>

#include "program/game_start.h"

namespace zindrav {
namespace {

constexpr int limit_ms = 20'000;
constexpr int steady_ms = 1'000;

void fail(const char* what, QWidget& window) {
    std::fprintf(stderr, "FAILED: %s; the window is %dx%d, states %d\n", what, window.width(),
                 window.height(), static_cast<int>(window.windowHandle()->windowStates()));
    QCoreApplication::exit(3);
}

// Calls `then` once `holds` has been true for a second without a break, or fails at the limit.
void when_steady(QWidget& window, std::function<bool()> holds, const char* what,
                 std::function<void()> then) {
    auto* poll = new QTimer(&window);
    auto* clock = new QElapsedTimer;
    auto* steady = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, &window, [=, &window] {
        if (!holds())
            steady->invalidate();
        else if (!steady->isValid())
            steady->start();
        const bool done = steady->isValid() && steady->elapsed() >= steady_ms;
        if (!done && clock->elapsed() < limit_ms) return;
        poll->deleteLater();
        delete clock;
        delete steady;
        if (done) {
            then();
        } else {
            fail(what, window);
        }
    });
    poll->start(20);
}

struct Check {
    QWidget* window = nullptr;
    QSize normal;

    bool at_its_size() const {
        return window->windowHandle()->isExposed() && window->size() == normal &&
               window->minimumSize() == normal && window->maximumSize() == normal &&
               !(window->windowHandle()->windowStates() &
                 (Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    void report(const char* after) const {
        const QRect frame = window->frameGeometry();
        std::printf("%s: after %s the window is %dx%d (frame %dx%d)\n",
                    qPrintable(QGuiApplication::platformName()), after, window->width(),
                    window->height(), frame.width(), frame.height());
        std::fflush(stdout);
    }
};

// Records whether the window was active at each paint of the game's own title bar: the bar must
// be drawn anew, in the active colours, once the compositor activates the window.
class BarPaints : public QObject {
  public:
    explicit BarPaints(QWidget* bar) : QObject(bar), m_bar(bar) { bar->installEventFilter(this); }
    int paints() const { return m_paints; }
    bool last_active() const { return m_last_active; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && event->type() == QEvent::Paint) {
            ++m_paints;
            m_last_active = m_bar->isActiveWindow();
        }
        return false;
    }

  private:
    QWidget* m_bar;
    int m_paints = 0;
    bool m_last_active = false;
};

QAbstractButton* title_button(QWidget& window, const char* name) {
    return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Gives what is wrong with the title bar, or nullptr.
const char* title_bar_fault(QWidget& window) {
    const char* wanted = std::getenv("ZINDRAV_TITLE_BAR");
    const QWidget* bar = window.findChild<QWidget*>(QStringLiteral("title_bar"));
    if (!wanted || std::strcmp(wanted, "game") != 0)
        return bar ? "the game drew a title bar of its own beside the window system's" : nullptr;
    if (!bar || !bar->isVisible()) return "the game's own title bar is not shown";
    if (!window.windowHandle()->frameMargins().isNull()) return "Qt drew decorations of its own";
    const auto buttons = bar->findChildren<QAbstractButton*>();
    if (buttons.size() != 2 || !title_button(window, "minimise_button") ||
        !title_button(window, "close_button"))
        return "the title bar offers other buttons than minimise and close";
    return nullptr;
}

// The close button of the game's own title bar where there is one, else the window system's.
void close_window(QWidget& window) {
    if (QAbstractButton* close = title_button(window, "close_button")) {
        QTest::mouseClick(close, Qt::LeftButton);
        return;
    }
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
}

// What a decoration's maximise button does, then a fullscreen request; the window must come back
// to its size after each. Then the close.
void request_states(QWidget& window, Check* check) {
    QWindow* handle = window.windowHandle();
    handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
    const auto back = [check] { return check->at_its_size(); };
    when_steady(window, back, "a maximise left the window changed", [&window, check, back] {
        check->report("a maximise request");
        window.windowHandle()->showFullScreen();
        when_steady(window, back, "a fullscreen request left the window changed", [&window, check] {
            check->report("a fullscreen request");
            delete check;
            close_window(window);
        });
    });
}

// Once the compositor has activated the window, the bar must have been drawn anew while active.
// ZINDRAV_ACTIVATION=expected where the compositor activates a new window by itself (mutter);
// headless weston, with no keyboard, never does.
void when_drawn_active(QWidget& window, const BarPaints* paints, std::function<void()> then) {
    const char* activation = std::getenv("ZINDRAV_ACTIVATION");
    if (!activation || std::strcmp(activation, "expected") != 0) return then();
    const auto drawn_active = [&window, paints] {
        return window.windowHandle()->isActive() && paints->last_active();
    };
    when_steady(window, drawn_active, "the title bar was not drawn active once the window was",
                [&window, paints, then] {
                    std::printf("%s: the title bar was drawn active (%d paints)\n",
                                qPrintable(QGuiApplication::platformName()), paints->paints());
                    then();
                });
}

void play(QWidget& window) {
    const BarPaints* paints = nullptr;
    if (auto* bar = window.findChild<QWidget*>(QStringLiteral("title_bar")))
        paints = new BarPaints(bar);
    auto* check = new Check{&window, {}};
    const auto shown = [&window] { return window.windowHandle()->isExposed(); };
    when_steady(window, shown, "the window was never shown", [&window, check, paints] {
        check->normal = window.size();
        check->report("start");
        if (const char* fault = title_bar_fault(window)) return fail(fault, window);
        const bool own_bar = title_button(window, "close_button") != nullptr;
        std::printf("%s: the title bar is the %s's\n", qPrintable(QGuiApplication::platformName()),
                    own_bar ? "game" : "window system");
        // A window manager's own requests are the frame test's; here only the game's bar counts.
        if (!own_bar) {
            delete check;
            return close_window(window);
        }
        when_drawn_active(window, paints, [&window, check] { request_states(window, check); });
    });
}

}  // namespace
}  // namespace zindrav

int main(int argc, char** argv) {
    return zindrav::run_game(argc, argv, [](zindrav::Game& game) {
        QTimer::singleShot(0, &game.window(), [&game] { zindrav::play(game.window()); });
    });
}
