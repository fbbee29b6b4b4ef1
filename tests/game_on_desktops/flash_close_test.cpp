// Closing while the flash runs. Seven perfect presses in a row are out of reach for blind X
// input, so this drives the real window layer and drill on Qt's offscreen platform from a streak
// of six, and closes the way a window manager does: a close event posted to the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "desktop/application_setup.h"
#include "drill/control_names.h"
#include "program/game.h"
#include "recording_sound.h"
#include "window/colour_value.h"

namespace zindrav {
namespace {

std::vector<std::string> g_messages;

// Every Qt warning would reach stderr in the program; here it is kept, and a test fails on it.
void keep_message(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages.push_back(text.toStdString());
}

// One game as main() builds it, with the streak one perfect press short of the flash.
struct FlashingGame {
    testing::RecordingSound sound;
    Game game{sound};
    WindowLayer& layer = game.layer();
    Drill& drill = game.drill();
    bool flash_running_at_close = false;

    FlashingGame() {
        game.start();
        drill.state_for_test().streak_count = 6;
    }
    DrillTimer& flash() { return *layer.window().timer(names::flash_timer); }
    QWidget* key_sink() { return layer.window().key_sink(names::key_sink); }
    void type_row() {
        static constexpr Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        for (std::int32_t code : drill.state().arrow_code)
            QTest::keyClick(key_sink(), keys[code - 1]);
    }
    // Position 253 is inside the perfect zone; the marker moves only when events run.
    void perfect_press() {
        layer.set_position(names::timing_bar, 253);
        QTest::keyClick(key_sink(), Qt::Key_Space);
    }
    void post_close() {
        flash_running_at_close = flash().running();
        QCoreApplication::postEvent(layer.window().windowHandle(), new QCloseEvent);
    }
};

struct Moment {
    const char* name;
    bool flash_runs_at_close;
    // Runs inside the event loop: makes the perfect press and arranges the close around it.
    std::function<void(FlashingGame&)> play;
};

TEST(FlashClose, EndsTheEventLoopWithStatusZeroWhateverTheMoment) {
    const Moment moments[] = {
        {"right after the press that starts the flash", true,
         [](FlashingGame& g) {
             g.perfect_press();
             g.post_close();
         }},
        {"once the flash has changed the colour", true,
         [](FlashingGame& g) {
             g.perfect_press();
             auto* poll = new QTimer(&g.layer.window());
             QObject::connect(poll, &QTimer::timeout, [&g, poll] {
                 if (g.layer.window().background_colour() == default_colour) return;
                 poll->stop();
                 g.post_close();
             });
             poll->start(10);
         }},
        {"inside a flash tick", true,
         [](FlashingGame& g) {
             g.perfect_press();
             auto tick = g.flash().on_tick;
             g.flash().on_tick = [&g, tick] {
                 tick();
                 g.post_close();
             };
         }},
        {"delivered in the pumps of the press that starts the flash", false,
         [](FlashingGame& g) {
             g.post_close();
             g.perfect_press();
         }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        g_messages.clear();
        FlashingGame game;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.layer.window()));
        game.type_row();
        ASSERT_EQ(game.drill.state().hit_flag[7], 1);

        QTimer::singleShot(0, &game.layer.window(), [&] { moment.play(game); });
        // A bound, not a speed target: a close that never ends the loop fails instead of hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(30'000);
        const int status = QApplication::exec();
        watchdog.stop();

        EXPECT_EQ(status, 0);
        EXPECT_EQ(game.drill.state().streak_count, 7);
        EXPECT_EQ(game.flash_running_at_close, moment.flash_runs_at_close);
        EXPECT_TRUE(game.layer.closed());
        EXPECT_FALSE(game.layer.window().isVisible());
        EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    }
}

}  // namespace
}  // namespace zindrav

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(zindrav::keep_message);
    QApplication app(argc, argv);
    zindrav::set_up_application(app);
    zindrav::add_streak_face();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
