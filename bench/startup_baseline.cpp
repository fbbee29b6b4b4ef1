// The baseline: a plain Qt window that links no game code, of the game's client size, showing what
// the player first sees besides the pictures: the hint and verdict labels with the game's texts,
// places, colours and font (the default one at 12 px, where the game's fitting keeps it), and one
// slider at the bar's place, moved one step by a 10 ms precise timer as the game's marker is. The
// style, palette and substitutions for the Song face are set up as the game's start-up sets them,
// so that fonts cost the same in both.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "startup_probe.h"

namespace {

const QColor hint_orange(192, 96, 0);

struct Text {
    const char* text;
    QRect place;
    bool word_wrap;
};

const Text hint = {
    "直接开始按键,按完后按空格键,自动重新创建按键!\n   完美的越多。惊喜越多哦！！！嘿嘿·~",
    QRect(82, 4, 312, 32), true};
const Text verdict = {"仅于此软,送给我最亲爱的伱!嘿嘿..", QRect(152, 79, 200, 16), false};

void set_up_like_the_game() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QStringList song_faces = {
        QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
        QStringLiteral("AR PL UMing HK"), QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song_faces);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song_faces);
}

// Transparent over the window's background, in the orange of the game's texts.
void add_label(QWidget& window, const Text& text) {
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette shades = label->palette();
    shades.setColor(QPalette::WindowText, hint_orange);
    label->setPalette(shades);
    label->setWordWrap(text.word_wrap);
    label->setAlignment(text.word_wrap ? Qt::AlignLeft | Qt::AlignTop
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    label->setText(QString::fromUtf8(text.text));
    label->setGeometry(text.place);
}

}  // namespace

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    QApplication app(argc, argv);
    set_up_like_the_game();
    QWidget window;
    window.setFixedSize(440, 194);
    // The game's default background: the style's button face.
    QPalette shades = window.palette();
    shades.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window.setPalette(shades);
    window.setAutoFillBackground(true);
    // Back to front, as the game builds them: the hint label behind, the verdict label in front.
    add_label(window, hint);
    QSlider slider(Qt::Horizontal, &window);
    slider.setGeometry(110, 100, 220, 24);
    slider.setRange(0, 270);
    add_label(window, verdict);
    zindrav::bench::FirstFrameProbe probe(window, run_seconds);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        probe.count_tick();
        slider.setValue(slider.value() == slider.maximum() ? 0 : slider.value() + 1);
    });
    timer.start(10);
    window.show();
    zindrav::bench::phase("start");
    return QApplication::exec();
}
