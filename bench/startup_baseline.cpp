// The baseline: a bare Qt window of the game's size showing what the player first sees besides the
// pictures: the hint and verdict labels as the game draws them, and one slider moved one step by a
// 10 ms precise timer, as the game's marker is. The style, palette and font substitutions are the
// game's, so that fonts cost the same in both; the labels are made by the game's own label code
// from its window design.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "drill/control_names.h"
#include "startup_probe.h"
#include "window/design_labels.h"
#include "window/game_style.h"
#include "window/window_design.h"

namespace {

namespace design = zindrav::design;

// As the game's start-up sets up the application.
void set_up_like_the_game() {
    QApplication::setStyle(zindrav::create_game_style());
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QStringList song_faces = {
        QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
        QStringLiteral("AR PL UMing HK"), QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song_faces);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song_faces);
}

const design::Control& control_named(std::string_view name) {
    for (const design::Control& control : design::controls) {
        if (control.name == name) return control;
    }
    std::fprintf(stderr, "no control %.*s in the design\n", static_cast<int>(name.size()),
                 name.data());
    std::exit(1);
}

// The hint and verdict, drawn by the game's own label code.
void add_label(QWidget& window, std::string_view name) {
    const design::Control& control = control_named(name);
    QLabel* label = zindrav::make_transparent_label(&window, control);
    label->setGeometry(control.left, control.top, control.width, control.height);
}

}  // namespace

int main(int argc, char** argv) {
    zindrav::bench::phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    QApplication app(argc, argv);
    set_up_like_the_game();
    QWidget window;
    window.setFixedSize(design::window.client_width, design::window.client_height);
    // The game's default background: the style's button face.
    QPalette shades = window.palette();
    shades.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window.setPalette(shades);
    window.setAutoFillBackground(true);
    // Back to front, as the game builds them: the hint label behind, the verdict label in front.
    add_label(window, zindrav::names::hint_label);
    QSlider slider(Qt::Horizontal, &window);
    slider.setGeometry(110, 100, 220, 24);
    slider.setRange(0, 270);
    add_label(window, zindrav::names::verdict_label);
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
