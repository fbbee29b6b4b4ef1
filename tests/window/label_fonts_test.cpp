// The hint and verdict labels under the fonts a desktop may give the program: families of Latin
// and Chinese desktops at 9 to 24 pt, set as Qt's application font the way a platform theme sets
// it (GNOME's through the gtk3 theme, KDE's, qt6ct's). Each label must show its whole text.
#include <QFontDatabase>
#include <QPainter>
#include <ostream>

#include "drill/rule_tables.h"
#include "window/fitted_label.h"
#include "window/label_font.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// Pixels that differ from the background the label was drawn on.
struct Ink {
    int count = 0;
    QRect bounds;
};

Ink ink_of(const QImage& image, QRgb background) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) continue;
            ++ink.count;
            ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

constexpr QRgb paper = 0xffffffff;

// At the window's scale, as the screen shows it.
QImage drawn(QLabel& label, qreal scale) {
    QImage image(label.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(paper);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The same text in the same font, colour and alignment in a box with room to spare below (and to
// the right, where it does not wrap): all of its ink, whatever the label's box would cut off.
QImage drawn_unbounded(const QLabel& label, qreal scale) {
    QLabel free;
    free.setTextFormat(Qt::PlainText);
    free.setFont(label.font());
    free.setPalette(label.palette());
    free.setWordWrap(label.wordWrap());
    free.setIndent(label.indent());
    free.setContentsMargins(label.contentsMargins());
    free.setAlignment(label.alignment());
    free.setText(label.text());
    free.resize(label.wordWrap() ? label.width() : label.width() * 3, label.height() * 6);
    return drawn(free, scale);
}

struct DesktopFont {
    const char* family;
    int points;
};

// Named in test output by what it is, not by its bytes.
void PrintTo(const DesktopFont& font, std::ostream* out) {
    *out << font.family << " " << font.points << " pt";
}

class LabelFontsTest : public ::testing::TestWithParam<DesktopFont> {
  protected:
    void SetUp() override {
        if (!QFontDatabase::families().contains(QString::fromLatin1(GetParam().family)))
            GTEST_SKIP() << GetParam().family << " is not installed";
        saved = QApplication::font();
        QApplication::setFont(QFont(QString::fromLatin1(GetParam().family), GetParam().points));
        game = std::make_unique<Game>(sound);
        game->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game->window()));
    }
    void TearDown() override {
        game.reset();
        QApplication::setFont(saved);
    }
    QLabel* label(std::string_view name) { return game->window().label(name); }

    // Every pixel of the text's ink lies inside the label: none is cut off, no line is lost.
    void expect_whole(QLabel* l, const std::string& what) {
        const qreal scale = l->devicePixelRatioF();
        const Ink all = ink_of(drawn_unbounded(*l, scale), paper);
        const Ink shown = ink_of(drawn(*l, scale), paper);
        ASSERT_GT(all.count, 0) << what;
        EXPECT_EQ(shown.count, all.count)
            << what << ": " << all.count - shown.count << " of " << all.count
            << " ink pixels fall outside the " << l->width() << "x" << l->height()
            << " label; the text needs " << all.bounds.width() << "x" << all.bounds.bottom() + 1
            << " at " << QFontInfo(l->font()).pixelSize() << " px in "
            << QFontInfo(l->font()).family().toStdString();
        EXPECT_TRUE(text_fits(l->font(), l->text(), l->size(), l->wordWrap())) << what;
    }

    RecordingSound sound;
    std::unique_ptr<Game> game;
    QFont saved;
};

TEST_P(LabelFontsTest, HintShowsBothLinesWhole) {
    QLabel* hint = label(names::hint_label);
    expect_whole(hint, "hint");
    // Its two lines, in the desktop's family.
    EXPECT_EQ(QFontInfo(hint->font()).family(), QFontInfo(QApplication::font()).family());
    const qreal scale = hint->devicePixelRatioF();
    const QRect all = ink_of(drawn(*hint, scale), paper).bounds;
    EXPECT_GE(all.height(), 2 * hint->fontMetrics().ascent() * scale) << "fewer than two lines";
}

TEST_P(LabelFontsTest, VerdictShowsEachOfItsTextsWhole) {
    QLabel* verdict = label(names::verdict_label);
    expect_whole(verdict, "design text");
    for (const rules::Verdict& v : rules::verdicts) {
        const QString text =
            QString::fromUtf8(v.text.data(), static_cast<qsizetype>(v.text.size()));
        verdict->setText(text);
        expect_whole(verdict, text.toStdString());
    }
}

TEST_P(LabelFontsTest, DesignSizeAtTheDesignsPixelsWhateverThePoints) {
    // Where the family's lines are no taller than the design's, its size is the design's.
    const QFont hint = label(names::hint_label)->font();
    QFont at_design = QApplication::font();
    at_design.setPixelSize(design_text_px);
    if (text_fits(at_design, label(names::hint_label)->text(), QSize(312, 32), true)) {
        EXPECT_EQ(hint.pixelSize(), design_text_px);
    }
    EXPECT_LE(hint.pixelSize(), design_text_px);
    // The streak label keeps its own face.
    const QFontInfo streak(label(names::streak_label)->font());
    EXPECT_EQ(streak.family(), QStringLiteral("ZindraV UMing"));
    EXPECT_EQ(streak.pixelSize(), 16);
}

std::vector<DesktopFont> desktop_fonts() {
    std::vector<DesktopFont> fonts;
    for (const char* family : {"DejaVu Sans", "Cantarell", "WenQuanYi Zen Hei", "AR PL UMing CN"}) {
        for (int points : {9, 11, 13, 18, 24}) fonts.push_back({family, points});
    }
    return fonts;
}

INSTANTIATE_TEST_SUITE_P(Desktops, LabelFontsTest, ::testing::ValuesIn(desktop_fonts()),
                         [](const ::testing::TestParamInfo<DesktopFont>& info) {
                             std::string name = info.param.family;
                             std::erase(name, ' ');
                             return name + "_" + std::to_string(info.param.points) + "pt";
                         });

// The first paint is already in the fitted font: no frame in the desktop's size comes first.
TEST(FittedLabel, FirstPaintIsInTheFittedFont) {
    const QFont large(QApplication::font().family(), 24);
    const QString text = QStringLiteral(
        "直接开始按键,按完后按空格键,自动重新创建按键!\n"
        "   完美的越多。惊喜越多哦！！！嘿嘿·~");
    const QSize box(312, 32);
    const QFont fitted = label_font(large, text, box, true);
    ASSERT_LT(QFontInfo(fitted).pixelSize(), QFontInfo(large).pixelSize());
    FittedLabel lazy(nullptr, [&] { return fitted; });
    QLabel eager;
    lazy.setFont(large);
    eager.setFont(fitted);
    for (QLabel* l : {static_cast<QLabel*>(&lazy), &eager}) {
        l->setWordWrap(true);
        l->setText(text);
        l->resize(box);
    }
    EXPECT_EQ(drawn(lazy, 1), drawn(eager, 1));
    EXPECT_EQ(QFontInfo(lazy.font()).pixelSize(), QFontInfo(fitted).pixelSize());
}

}  // namespace
}  // namespace zindrav::testing
