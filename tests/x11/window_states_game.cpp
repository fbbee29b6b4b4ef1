// The game as main() runs it, asking its own window to be maximised and then made full screen once
// it is shown, as the maximise button of the title bar Qt draws on Wayland does; then it closes
// the window as the title bar's close button does. Run under a compositor by the driver: the
// program must end with status 0 and the window must be back at its size after each request.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>

#include "game_start.h"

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
        std::printf("wayland: after %s the window is %dx%d (frame %dx%d)\n", after, window->width(),
                    window->height(), frame.width(), frame.height());
        std::fflush(stdout);
    }
};

void play(QWidget& window) {
    auto* check = new Check{&window, {}};
    const auto shown = [&window] { return window.windowHandle()->isExposed(); };
    when_steady(window, shown, "the window was never shown", [&window, check] {
        check->normal = window.size();
        check->report("start");
        QWindow* handle = window.windowHandle();
        // What the title bar's maximise button does.
        handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
        const auto back = [check] { return check->at_its_size(); };
        when_steady(window, back, "a maximise left the window changed", [&window, check, back] {
            check->report("a maximise request");
            window.windowHandle()->showFullScreen();
            when_steady(window, back, "a fullscreen request left the window changed",
                        [&window, check] {
                            check->report("a fullscreen request");
                            delete check;
                            // What the title bar's close button does.
                            QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
                        });
        });
    });
}

}  // namespace
}  // namespace zindrav

int main(int argc, char** argv) {
    return zindrav::run_game(argc, argv, [](zindrav::Game& game) {
        QTimer::singleShot(0, &game.window(), [&game] { zindrav::play(game.window()); });
    });
}
