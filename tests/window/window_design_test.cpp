/*
 * Compares the freshly opened game window with its design: caption, size, icon, label texts,
 * colours and fonts, and the place and stacking order of the controls. Controls are looked up by
 * name, and their geometry is read in the client area's coordinates. Most checks read widget
 * properties, while the one on the red marks grabs a picture, since only drawn pixels show which
 * mark is covered. The last test compares the key boxes with the drill's own state.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include "drill/rule_tables.h"
#include "window/colour_value.h"
#include "window/control_widgets.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// True when the font in use draws every character of the text (no tofu boxes).
bool draws_all(const QFont& font, const QString& text) {
    // The writing system is given so that Qt picks the face it would use for Chinese text, not one
    // for Latin.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        // White space is skipped because it needs no visible glyph; the first label's text, for
        // one, holds a line break.
        if (!c.isSpace() && !raw.supportsCharacter(c)) return false;
    }
    return true;
}

TEST_F(WindowTest, WindowHasItsCaptionFixedSizeAndNoMaximiseButton) {
    GameWindow& w = layer.window();
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("ZindraV.test")));
    EXPECT_GT(w.windowTitle().size(), QStringLiteral("ZindraV.test").size());
    // Equal smallest and largest sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // Room for the controls: the streak label ends at 71+344 = 415 across, and the key boxes end
    // at 136+34 = 170 down.
    EXPECT_GE(w.width(), 415);
    EXPECT_GE(w.height(), 170);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Every size of the icon was read.
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (int size : {16, 24, 32, 48, 64}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST_F(WindowTest, LabelsStartWithTheirTextsColoursAndFonts) {
    struct Case {
        const char* name;
        QString text;
        QColor colour;
        bool visible;
    };
    const Case cases[] = {
        {"透明标签1",
         QStringLiteral("直接开始按键,按完后按空格键,自动重新创建按键!\n   "
                        "完美的越多。惊喜越多哦！！！嘿嘿·~"),
         QColor(192, 96, 0), true},
        {"透明标签2", QStringLiteral("有本事继续P!!~~.~~~~连续完美    !!"), QColor(255, 0, 255),
         false},
        {"透明标签3", QStringLiteral("仅于此软,送给我最亲爱的伱!嘿嘿.."), QColor(192, 96, 0), true},
    };
    for (const Case& c : cases) {
        QLabel* l = label(c.name);
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(l->text(), c.text) << c.name;
        EXPECT_EQ(l->palette().color(QPalette::WindowText), c.colour) << c.name;
        // isVisible() is true only while the window itself is shown too, so this relies on the
        // window being open.
        EXPECT_EQ(l->isVisible(), c.visible) << c.name;
        EXPECT_FALSE(l->autoFillBackground()) << c.name;
        EXPECT_TRUE(draws_all(l->font(), c.text))
            << c.name << " in " << QFontInfo(l->font()).family().toStdString();
    }
    EXPECT_TRUE(label("透明标签1")->wordWrap());
}

TEST_F(WindowTest, StreakLabelUsesTheSongFaceAtSixteenPixelsBold) {
    // QFontInfo tells which font Qt really found, not which was asked for, so a missing face shows
    // up here.
    const QFontInfo info(label("透明标签2")->font());
    EXPECT_TRUE(info.family().contains(QStringLiteral("UMing"))) << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), 16);
    EXPECT_TRUE(info.bold());
}

// The game carries its own cut of the Song face: every message the streak label can show must be
// in it, not left to a fallback face.
TEST_F(WindowTest, TheGamesSongFaceDrawsEveryStreakMessage) {
    const QFont font = label("透明标签2")->font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("ZindraV UMing"));
    const auto text = [](std::string_view s) {
        // The length is passed along because a string_view need not end in a zero byte.
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    QStringList messages;
    for (std::string_view message : rules::streak_messages) messages << text(message);
    // The built message carries a number between two fixed parts. Putting all ten digits there
    // covers whatever number it shows.
    messages << text(rules::built_message_prefix) + QStringLiteral("1234567890") +
                    text(rules::built_message_suffix);
    for (const QString& message : messages)
        EXPECT_TRUE(draws_all(font, message)) << message.toStdString();
}

TEST_F(WindowTest, ControlsStandWhereTheDesignPutsThem) {
    struct Case {
        const char* name;
        QRect place;
    };
    // The last entry ends at y = -24+16 = -8, so it lies wholly above the client area and is never
    // seen.
    const Case cases[] = {
        {"透明标签3", {152, 79, 200, 16}}, {"透明标签2", {71, 35, 344, 40}},
        {"按键8", {320, 136, 33, 34}},     {"按键1", {96, 136, 33, 34}},
        {"滑块条1", {110, 100, 220, 24}},  {"透明标签1", {82, 4, 312, 32}},
        {"画板1", {-48, -24, 440, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer.window().widget(c.name)->geometry(), c.place) << c.name;
}

TEST_F(WindowTest, HigherNumberedKeyBoxesAndTheFrontMarkStandInFront) {
    // The controls are siblings in the client area, back to front.
    const QObjectList& order = layer.window().widget(names::key_box[0])->parentWidget()->children();
    const auto at = [&](std::string_view name) {
        return order.indexOf(layer.window().widget(name));
    };
    // Seven comparisons of neighbours put all eight boxes in order.
    for (int b = 0; b < 7; ++b) EXPECT_LT(at(names::key_box[b]), at(names::key_box[b + 1]));
    EXPECT_LT(at("标签2"), at("滑块条1"));
    EXPECT_GT(at("标签1"), at("滑块条1"));
}

TEST_F(WindowTest, ExactlyOneRedMarkShowsOverTheBar) {
    QWidget* front = layer.window().widget("标签1");
    QWidget* back = layer.window().widget("标签2");
    EXPECT_EQ(front->size(), QSize(8, 16));
    EXPECT_EQ(back->x(), front->x() + 1);
    // The back mark must lie wholly within the bar, or part of it would show beside the bar that
    // covers it.
    EXPECT_TRUE(bar()->geometry().contains(back->geometry()));
    // Grabbing the window, not one widget, draws the controls over each other as on screen.
    const QImage shot = layer.window().grab().toImage();
    EXPECT_EQ(shot.pixelColor(front->geometry().center()), QColor(255, 0, 0));
    // Right of the front mark, where only the hidden one lies, the bar is drawn.
    EXPECT_NE(shot.pixelColor(back->geometry().right(), back->geometry().center().y()),
              QColor(255, 0, 0));
}

TEST_F(WindowTest, ZoneMarkCoversTheThumbAcrossThePerfectZone) {
    const QRect mark = layer.window().widget("标签1")->geometry();
    for (int position = rules::perfect_zone().first; position <= rules::perfect_zone().last;
         ++position) {
        // The thumb's place is relative to the bar, so the bar's x is added before comparing it
        // with the mark, which is placed in the window.
        const int centre = bar()->x() + bar()->thumb_rect_at(position).center().x();
        EXPECT_GE(centre, mark.left()) << position;
        // right() is the mark's last column, not one past it: 8 pixels from x reach x+7, so both
        // ends count as covered.
        EXPECT_LE(centre, mark.right()) << position;
    }
}

TEST_F(WindowTest, TheFirstRowIsInPlaceWhenTheWindowIsFirstShown) {
    for (int b = 0; b < 8; ++b) {
        const std::int32_t code = drill.state().arrow_code[b];
        // Codes start at 1 while the picture list starts at 0, so code 1 is compared with
        // unlit_arrow[0]. Stopping here keeps a code of 0 from indexing before the list.
        ASSERT_GE(code, 1);
        EXPECT_EQ(box(b)->picture_size(), media.unlit_arrow[code - 1].size());
        // Matching sizes alone do not show that the picture could be read, so the box must also
        // hold an image.
        EXPECT_FALSE(box(b)->image().isNull());
    }
    EXPECT_EQ(drill.state().marker_step, 1);
}

}  // namespace
}  // namespace zindrav::testing
