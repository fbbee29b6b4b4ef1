#include "control_widgets.h"

#include <QApplication>

#include "colour_value.h"
#include "label_font.h"
#include "rule_tables.h"

namespace zindrav {

namespace {

QFont design_font(const design::Control& control, const QString& text) {
    if (control.font != design::Font::song_16_bold) {
        return label_font(QApplication::font(), text, QSize(control.width, control.height),
                          control.word_wrap);
    }
    // "宋体" is mapped to an installed Song face at start-up.
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(16);
    song.setBold(true);
    return song;
}

}  // namespace

QString display_text(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

PictureBox* make_picture_box(QWidget* parent, const design::Control& control, const Media& media) {
    auto* box = new PictureBox(parent);
    if (control.picture_arrow > 0) box->set_picture(media.unlit_arrow[control.picture_arrow - 1]);
    return box;
}

TimingBar* make_timing_bar(QWidget* parent, const design::Slider& slider) {
    auto* bar = new TimingBar(parent);
    bar->setRange(slider.minimum, slider.maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(slider.tick_frequency);
    bar->setPageStep(slider.page_step);
    bar->setSingleStep(slider.line_step);
    bar->set_stored_position(slider.position);
    // A click gives it the focus (and it hands it straight back); Tab never does.
    bar->setFocusPolicy(Qt::ClickFocus);
    // Paints its own background, so the flash colours leave it as it is.
    bar->setPalette(QApplication::palette());
    bar->setAutoFillBackground(true);
    return bar;
}

QLabel* make_plain_label(QWidget* parent, const design::Control& control) {
    auto* label = new QLabel(parent);
    QPalette shades = label->palette();
    shades.setColor(QPalette::Window, to_qcolor(control.background));
    label->setPalette(shades);
    label->setAutoFillBackground(true);
    return label;
}

QLabel* make_transparent_label(QWidget* parent, const design::Control& control) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(design_font(control, display_text(control.text)));
    QPalette shades = label->palette();
    const design::Rgb& c = control.text_colour;
    shades.setColor(QPalette::WindowText, QColor(c.red, c.green, c.blue));
    label->setPalette(shades);
    label->setAutoFillBackground(false);
    label->setWordWrap(control.word_wrap);
    label->setAlignment(control.word_wrap ? Qt::AlignLeft | Qt::AlignTop
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    label->setText(display_text(control.text));
    return label;
}

int zone_mark_left(const TimingBar& bar, int mark_width) {
    const rules::Zone zone = rules::perfect_zone();
    const int first = bar.thumb_rect_at(zone.first).center().x();
    const int last = bar.thumb_rect_at(zone.last).center().x();
    return bar.x() + (first + last) / 2 - (mark_width - 1) / 2;
}

}  // namespace zindrav
