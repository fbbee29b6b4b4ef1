#include <QTimer>

#include "drill/rule_tables.h"
#include "window/colour_value.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

TEST_F(WindowTest, AWholeRoundPlaysAsThePlayerSeesIt) {
    type_row();
    for (int b = 0; b < 8; ++b) {
        const std::int32_t code = drill.state().arrow_code[b];
        EXPECT_EQ(box(b)->picture_size(), media.lit_arrow[code - 1].size()) << b;
    }
    EXPECT_EQ(sounds, std::vector<const std::uint8_t*>(8, media.sound(SoundRole::hit).data()));

    layer.set_position("滑块条1", 254);
    press(Qt::Key_Space);

    EXPECT_EQ(label("透明标签3")->text(), QStringLiteral("发挥: 极棒~"));
    EXPECT_EQ(sounds.back(), media.sound(SoundRole::streak1).data());
    EXPECT_FALSE(label("透明标签2")->isVisible());
    EXPECT_EQ(timer("时钟2")->period(), 0);
    EXPECT_EQ(layer.window().background_colour(), default_colour);
    for (int b = 0; b < 8; ++b) {
        const std::int32_t code = drill.state().arrow_code[b];
        EXPECT_EQ(box(b)->picture_size(), media.unlit_arrow[code - 1].size()) << b;
        EXPECT_EQ(drill.state().hit_flag[b], 0);
    }
}

TEST_F(WindowTest, TheSeventhPerfectPressStartsTheFlash) {
    drill.state_for_test().streak_count = 6;
    type_row();
    layer.set_position("滑块条1", 253);
    press(Qt::Key_Space);

    EXPECT_TRUE(label("透明标签2")->isVisible());
    EXPECT_EQ(label("透明标签2")->text(), QStringLiteral("亲爱的,晕..~~~~连续完美 7 次"));
    EXPECT_EQ(timer("时钟2")->period(), 1100);
    EXPECT_EQ(drill.state().marker_position, 60);
    EXPECT_TRUE(
        wait_until([this] { return layer.window().background_colour() != default_colour; }));

    // A miss stops it and brings the face colour back.
    press(Qt::Key_A);
    EXPECT_EQ(timer("时钟2")->period(), 0);
    EXPECT_EQ(layer.window().background_colour(), default_colour);
    EXPECT_FALSE(label("透明标签2")->isVisible());
}

TEST_F(WindowTest, AHeldSpaceBarNestsBoundedAndHandlesEveryPressInOrder) {
    std::vector<int> handled;
    int deepest = 0;
    layer.keys().set_handler([&](const KeyPress& press) {
        deepest = std::max(deepest, layer.keys().depth());
        handled.push_back(press.key_code);
        drill.handle_key_down(press.key_code, press.modifier_state);
    });
    // Auto-repeated spaces with a digit between them, so the order can be read back.
    std::vector<int> sent;
    for (int i = 0; i < 12; ++i) {
        const bool space = i % 3 != 2;
        const Qt::Key key = space ? Qt::Key_Space : static_cast<Qt::Key>(Qt::Key_0 + i % 10);
        QCoreApplication::postEvent(
            key_sink(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), space));
        sent.push_back(space ? 32 : 48 + i % 10);
    }
    layer.process_events();
    EXPECT_EQ(handled, sent);
    EXPECT_LE(deepest, layer.keys().max_depth());
    EXPECT_GE(deepest, 2);  // nesting below the bound still happens
    EXPECT_EQ(layer.keys().waiting(), 0u);
}

TEST_F(WindowTest, ClosingInsideAHandlersEventProcessingEndsHarmlessly) {
    // The seventh perfect press would start the flash after its pause.
    drill.state_for_test().streak_count = 6;
    type_row();
    layer.set_position("滑块条1", 254);
    // The close arrives while the space press pumps events before its pause.
    QTimer::singleShot(0, &layer.window(), &QWidget::close);
    press(Qt::Key_Space);

    EXPECT_TRUE(layer.closed());
    EXPECT_FALSE(layer.window().isVisible());
    // The handler finished its row after the close, on controls that are still there.
    for (int b = 0; b < 8; ++b) EXPECT_EQ(drill.state().hit_flag[b], 0);
    EXPECT_FALSE(timer("时钟1")->running());
    EXPECT_FALSE(timer("时钟2")->running());
    // Nothing more reaches the drill.
    const std::size_t heard = sounds.size();
    press(Qt::Key_A);
    EXPECT_EQ(sounds.size(), heard);
}

TEST_F(WindowTest, AfterACloseDuringAHeldSpaceBacklogNoHandlerPausesAgain) {
    // Three auto-repeated spaces nest, then the close comes with more spaces still behind it.
    for (int i = 0; i < 10; ++i) {
        if (i == 3)
            QMetaObject::invokeMethod(&layer.window(), &QWidget::close, Qt::QueuedConnection);
        QCoreApplication::postEvent(key_sink(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space,
                                                              Qt::NoModifier, QString(), i > 0));
    }
    // One pause as the handlers take it, measured in this run: a loaded machine stretches it as
    // it stretches theirs.
    QElapsedTimer clock;
    clock.start();
    layer.sleep_ms(rules::blank_pause_ms);
    const qint64 one_pause = clock.elapsed();
    clock.restart();
    layer.process_events();
    ASSERT_TRUE(layer.closed());
    EXPECT_EQ(layer.keys().waiting(), 0u);
    // The three nested handlers would pause three times; without the pauses the whole takes a
    // few milliseconds.
    EXPECT_LT(clock.elapsed(), 2 * one_pause);
    // A pause asked after the close returns at once: a minute's would be a hang.
    clock.restart();
    layer.sleep_ms(60'000);
    EXPECT_LT(clock.elapsed(), 10'000);
}

}  // namespace
}  // namespace zindrav::testing
