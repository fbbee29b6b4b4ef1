#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// At the end of a run the drill goes before the window layer: a tick, a key or a focus change
// that arrives then must reach nothing.
TEST(WindowTeardown, EventsArrivingOnceTheDrillIsGoneReachNothing) {
    const Media media = built_in_media();
    std::vector<const std::uint8_t*> sounds;
    WindowLayer layer(media, [&sounds](ByteView wav) { sounds.push_back(wav.data()); });
    GameWindow& window = layer.window();
    KeySink* key_sink = window.key_sink(names::key_sink);
    TimingBar* bar = window.timing_bar(names::timing_bar);
    {
        Drill drill(layer, media);
        const auto binding = layer.bind(drill);
        layer.start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // While bound, the same events reach the drill.
        QTest::keyClick(key_sink, Qt::Key_Up);
        ASSERT_EQ(sounds.size(), 1u);
        ASSERT_TRUE(run_for_ticks_of(10, 3));
        ASSERT_GT(bar->stored_position(), 0);
    }
    ASSERT_TRUE(window.timer(names::marker_timer)->running());
    const int position = bar->stored_position();

    QTest::keyClick(key_sink, Qt::Key_Up);
    bar->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(run_for_ticks_of(10, 5));

    EXPECT_EQ(sounds.size(), 1u) << "a key reached the drill";
    EXPECT_EQ(bar->stored_position(), position) << "a marker tick reached the drill";
    EXPECT_TRUE(bar->hasFocus()) << "the bar's focus handler gave the focus away";
}

}  // namespace
}  // namespace zindrav::testing
