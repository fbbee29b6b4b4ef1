#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "control_names.h"
#include "game.h"
#include "recording_sound.h"

namespace zindrav::testing {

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
    static Qt::Key key_for_arrow(std::int32_t code) {
        return std::array<Qt::Key, 4>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                      Qt::Key_Right}[code - 1];
    }
    void type_row() {
        for (int b = 0; b < key_box_count; ++b) press(key_for_arrow(drill.state().arrow_code[b]));
    }
    // Runs the event loop for a while without blocking it.
    static void run_for(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    RecordingSound sound;
    std::vector<const std::uint8_t*>& sounds = sound.played;
    Game game{sound};
    const Media& media = game.media();
    WindowLayer& layer = game.layer();
    Drill& drill = game.drill();
};

}  // namespace zindrav::testing
