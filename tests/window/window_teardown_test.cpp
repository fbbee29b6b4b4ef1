#include <memory>

#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// A game goes drill first, window last. A key, a tick or a focus change that arrives while the
// window's controls are being destroyed, the drill already gone, must reach nothing.
TEST(WindowTeardown, EventsArrivingWhileTheGameIsTornDownReachNothing) {
    RecordingSound sound;
    auto game = std::make_unique<Game>(sound);
    GameWindow& window = game->window();
    KeySink* key_sink = window.key_sink(names::key_sink);
    TimingBar* bar = window.timing_bar(names::timing_bar);
    DrillTimer* marker = window.timer(names::marker_timer);
    game->start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // While the game stands, the same events reach the drill.
    QTest::keyClick(key_sink, Qt::Key_Up);
    ASSERT_EQ(sound.played.size(), 1u);

    // The client area deletes the controls in order; the first one to go sends the events to the
    // others, which are still there.
    QObject* first = key_sink->parent()->children().front();
    ASSERT_NE(first, key_sink);
    ASSERT_NE(first, bar);
    ASSERT_NE(first, marker);
    int poked = 0;
    QObject::connect(first, &QObject::destroyed, [&] {
        QTest::keyClick(key_sink, Qt::Key_Up);
        bar->setFocus(Qt::MouseFocusReason);
        if (marker->on_tick) marker->on_tick();
        ++poked;
    });
    game.reset();

    EXPECT_EQ(poked, 1);
    EXPECT_EQ(sound.played.size(), 1u) << "a key reached the drill";
}

}  // namespace
}  // namespace zindrav::testing
