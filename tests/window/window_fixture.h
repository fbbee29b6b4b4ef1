#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "drill/control_names.h"
#include "drill/rule_tables.h"
#include "program/game.h"
#include "recording_sound.h"
#include "window/key_codes.h"

namespace zindrav::testing {

// Runs the event loop until the condition holds, or fails once a deadline no working run
// comes near has passed.
inline bool wait_until(const std::function<bool()>& condition, int deadline_ms = 10'000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadline_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop until a timer of the given period, started now, has ticked the given
// number of times: a timer of that period started before it has had as many chances to tick.
inline bool run_for_ticks_of(int period_ms, int ticks) {
    int seen = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&seen] { ++seen; });
    probe.start(period_ms);
    return wait_until([&seen, ticks] { return seen >= ticks; });
}

// The real window layer and drill over the built-in media, started as the program starts them.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer.window()));
    }
    void TearDown() override { layer.window().hide(); }

    KeySink* key_sink() { return layer.window().key_sink(names::key_sink); }
    TimingBar* bar() { return layer.window().timing_bar(names::timing_bar); }
    PictureBox* box(int i) { return layer.window().picture_box(names::key_box[i]); }
    QLabel* label(std::string_view name) { return layer.window().label(name); }
    DrillTimer* timer(std::string_view name) { return layer.window().timer(name); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(key_sink(), key, modifiers);
    }
    // The Qt key the window translates to the rules' key for the arrow.
    static Qt::Key key_for_arrow(std::int32_t code) {
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            if (virtual_key_code(key, Qt::NoModifier) == rules::key_for_arrow(code)) return key;
        ADD_FAILURE() << "no cursor key types arrow " << code;
        return Qt::Key_unknown;
    }
    void type_row() {
        for (int b = 0; b < key_box_count; ++b) press(key_for_arrow(drill.state().arrow_code[b]));
    }
    RecordingSound sound;
    std::vector<const std::uint8_t*>& sounds = sound.played;
    Game game{sound};
    const Media& media = game.media();
    WindowLayer& layer = game.layer();
    Drill& drill = game.drill();
};

}  // namespace zindrav::testing
