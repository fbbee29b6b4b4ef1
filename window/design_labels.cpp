/*
 * Creates Qt labels from the design's control entries. A plain label gets only a filled
 * background, while a transparent one gets text, text colour, alignment and a font. That font is
 * either set at creation or worked out by a callback at the first paint, and both the measuring
 * and the drawing take their text from display_text.
 */
#include "window/design_labels.h"

#include <QApplication>

#include "window/colour_value.h"
#include "window/fitted_label.h"
#include "window/label_font.h"

namespace zindrav {

namespace {

// "宋体" is mapped to an installed Song face at start-up.
QFont song_font() {
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(16);
    song.setBold(true);
    return song;
}

// The streak label keeps its own face; the others take the desktop's, fitted to the design's
// text in their boxes.
QLabel* make_text_label(QWidget* parent, const design::Control& control) {
    if (control.font != design::Font::song_16_bold) {
        // The callback holds the control by reference and runs at the first paint, so the control
        // must still exist then.
        return new FittedLabel(parent, [&control] {
            return label_font(QApplication::font(), display_text(control.text),
                              QSize(control.width, control.height), control.word_wrap);
        });
    }
    auto* label = new QLabel(parent);
    label->setFont(song_font());
    return label;
}

}  // namespace

QString display_text(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // "a\r\nb" becomes "a\nb"; a CR without an LF after it is kept.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QLabel* make_plain_label(QWidget* parent, const design::Control& control) {
    auto* label = new QLabel(parent);
    // Works on a copy of the label's palette, so the other colour roles stay as they were.
    QPalette shades = label->palette();
    shades.setColor(QPalette::Window, to_qcolor(control.background));
    label->setPalette(shades);
    label->setAutoFillBackground(true);
    return label;
}

QLabel* make_transparent_label(QWidget* parent, const design::Control& control) {
    QLabel* label = make_text_label(parent, control);
    label->setTextFormat(Qt::PlainText);
    QPalette shades = label->palette();
    shades.setColor(QPalette::WindowText, to_qcolor(control.text_colour));
    label->setPalette(shades);
    label->setAutoFillBackground(false);
    label->setWordWrap(control.word_wrap);
    // Wrapped text starts at the top of its box; a single line is centred vertically.
    label->setAlignment(control.word_wrap ? Qt::AlignLeft | Qt::AlignTop
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    // Without margins or indent the text has the control's whole box, which is the size the font
    // was fitted against.
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    label->setText(display_text(control.text));
    return label;
}

}  // namespace zindrav
