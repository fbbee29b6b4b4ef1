/*
 * Exercises the window layer's calls against the real widgets of a started game. The display tests
 * write through `layer`, then compare what it reads back with what the widget holds or paints, as
 * the two can differ. The last two tests install their own key handler and record the order in
 * which posted presses reach it. The game's timers run as well, so a test that lets events through
 * may have to stop one first.
 */
#include <QPainter>
#include <QSignalSpy>

#include "window/colour_value.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false below passes the event on, so the widget still paints while being
        // counted.
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Grabbing renders the window with its child widgets, so the pixel shows what lies on top at that
// point.
QRgb pixel_of(QWidget& window, QPoint at) { return window.grab().toImage().pixel(at); }

TEST_F(WindowTest, PictureReadsBackExactlyTheBytesWrittenAsANewCopy) {
    const ByteView up = media.unlit_arrow[0];
    layer.set_picture("按键1", up);
    Bytes first = layer.get_picture("按键1");
    EXPECT_EQ(first, Bytes(up.begin(), up.end()));
    first[0] = 0;  // the caller's copy is its own
    EXPECT_EQ(layer.get_picture("按键1"), Bytes(up.begin(), up.end()));

    // An empty view replaces the earlier picture instead of being ignored.
    layer.set_picture("按键1", ByteView{});
    EXPECT_TRUE(layer.get_picture("按键1").empty());
}

TEST_F(WindowTest, UndecodableBytesShowOnlyTheBackgroundAndStillReadBack) {
    const Bytes junk = {0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 7};
    layer.set_picture("按键3", junk);
    EXPECT_EQ(layer.get_picture("按键3"), junk);
    EXPECT_TRUE(box(2)->image().isNull());
    const QImage shown = box(2)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), to_qcolor(default_colour));
}

TEST_F(WindowTest, KeyBoxShowsThePictureFromItsCornerClippedWithADefaultBottomRow) {
    layer.set_picture("按键8", media.blank);
    const QImage shown = box(7)->grab().toImage();
    const QImage& picture = box(7)->image();
    // The picture is one column wider and one row shorter than the box. Its column 33 is cut off,
    // and box row 33 has no picture behind it, so (32, 32) is the last corner both share.
    ASSERT_EQ(picture.size(), QSize(34, 33));
    EXPECT_EQ(shown.size(), QSize(33, 34));
    EXPECT_EQ(shown.pixelColor(0, 0), picture.pixelColor(0, 0));
    EXPECT_EQ(shown.pixelColor(32, 32), picture.pixelColor(32, 32));
    EXPECT_EQ(shown.pixelColor(16, 33), to_qcolor(default_colour));
}

TEST_F(WindowTest, BarKeepsTheWrittenPositionApartFromItsThumb) {
    struct Case {
        int written;
        int read_back;
        int thumb;
    };
    // The position is held to 0..32767 and the thumb to 1..270, separately: 271 reads back as 271
    // with the thumb at 270, and -5 reads back as 0 with the thumb at 1.
    const Case cases[] = {{0, 0, 1},       {1, 1, 1},           {254, 254, 254}, {270, 270, 270},
                          {271, 271, 270}, {40000, 32767, 270}, {-5, 0, 1}};
    // Qt emits these two signals for slider actions such as a user's drag or click, so a write
    // from code must raise neither.
    QSignalSpy moved(bar(), &QSlider::sliderMoved);
    QSignalSpy acted(bar(), &QSlider::actionTriggered);
    for (const Case& c : cases) {
        layer.set_position("滑块条1", c.written);
        EXPECT_EQ(layer.get_position("滑块条1"), c.read_back) << c.written;
        EXPECT_EQ(bar()->value(), c.thumb) << c.written;
    }
    EXPECT_EQ(moved.count() + acted.count(), 0);
}

TEST_F(WindowTest, AClickOnTheBarChangesThePositionAndHandsTheFocusBack) {
    layer.window().timer("时钟1")->stop();  // the marker would overwrite the clicked position
    // Starting from 0 makes a move to the right show as a position above 0.
    layer.set_position("滑块条1", 0);
    // On the track, well right of the thumb.
    const int track_y = bar()->thumb_rect_at(1).center().y();
    QTest::mouseClick(bar(), Qt::LeftButton, {}, QPoint(bar()->width() - 12, track_y));
    EXPECT_GT(layer.get_position("滑块条1"), 0);
    EXPECT_TRUE(key_sink()->hasFocus());
}

TEST_F(WindowTest, TextAndVisibilityAreOnScreenBeforeTheCallReturns) {
    // No events are processed between the call and the check, so a paint counted here must have
    // happened inside the call; one merely scheduled would leave the count at 0.
    PaintCounter verdict(label("透明标签3"));
    layer.set_text("透明标签3", "发挥: 差");
    EXPECT_GT(verdict.paints, 0);
    EXPECT_EQ(label("透明标签3")->text(), QStringLiteral("发挥: 差"));

    PaintCounter streak(label("透明标签2"));
    layer.set_visible("透明标签2", true);
    EXPECT_TRUE(label("透明标签2")->isVisible());
    EXPECT_GT(streak.paints, 0);
    // A hidden label gets no paint of its own, so the count is taken on the window, which has to
    // redraw the uncovered area.
    PaintCounter window(&layer.window());
    layer.set_visible("透明标签2", false);
    EXPECT_FALSE(label("透明标签2")->isVisible());
    EXPECT_GT(window.paints, 0);
}

TEST_F(WindowTest, LabelsDrawTheirTextStraightOverTheNewBackground) {
    // Red sits in the lowest byte and green in the next, so 0x0000FFFF is red 255, green 255, blue
    // 0.
    layer.set_background(0x0000FFFFu);  // yellow
    QCoreApplication::processEvents();
    // Subtracting (2, -2) from the top right corner moves the sample point two pixels left and two
    // down, just inside the label.
    QLabel* verdict = label("透明标签3");
    // The label's right end holds no text: the window colour shows through it.
    const QPoint inside = verdict->geometry().topRight() - QPoint(2, -2);
    EXPECT_EQ(QColor(pixel_of(layer.window(), inside)), QColor(255, 255, 0));
    // The key boxes and the bar keep their own colours.
    EXPECT_EQ(QColor(pixel_of(layer.window(), box(0)->geometry().bottomLeft())),
              to_qcolor(default_colour));
    layer.set_background(default_colour);
    EXPECT_EQ(QColor(pixel_of(layer.window(), inside)), to_qcolor(default_colour));
}

TEST_F(WindowTest, ProcessEventsRunsAWaitingKeyPressNested) {
    std::vector<int> order;
    layer.keys().set_handler([&](const KeyPress& press) {
        order.push_back(press.key_code);
        if (press.key_code == 65) {
            // A posted event only joins the queue, which takes ownership of it; the handler sees B
            // once events are processed.
            QCoreApplication::postEvent(key_sink(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
            layer.process_events();
            order.push_back(-1);  // after the nested press
        }
    });
    press(Qt::Key_A);
    // If B waited for the first handler to return, the order would be 65, -1, 66.
    EXPECT_EQ(order, (std::vector<int>{65, 66, -1}));
}

TEST_F(WindowTest, SleepDispatchesNothingAndKeysWaitInOrder) {
    std::vector<int> order;
    layer.keys().set_handler([&](const KeyPress& press) { order.push_back(press.key_code); });
    QCoreApplication::postEvent(key_sink(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier));
    QCoreApplication::postEvent(key_sink(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier));
    // Both presses are already queued, so a sleep that ran the event loop would deliver them and
    // fill `order` before the next check.
    layer.sleep_ms(50);
    EXPECT_TRUE(order.empty());
    layer.process_events();
    EXPECT_EQ(order, (std::vector<int>{67, 68}));
}

}  // namespace
}  // namespace zindrav::testing
