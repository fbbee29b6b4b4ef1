#include "window/label_font.h"

#include <QFontMetrics>

namespace zindrav {

namespace {

// Below this no text is legible; a box that small is a design fault, not a font's.
constexpr int least_text_px = 6;
// Room enough below a box for any overflow to be measured.
constexpr int measuring_height = 10'000;

}  // namespace

bool text_fits(const QFont& font, const QString& text, QSize box, bool word_wrap) {
    const int flags = Qt::AlignLeft | Qt::AlignTop | (word_wrap ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(font).boundingRect(
        QRect(0, 0, word_wrap ? box.width() : measuring_height, measuring_height), flags, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

QFont fitted_font(const QFont& font, int largest_px, const QString& text, QSize box,
                  bool word_wrap) {
    QFont fitted = font;
    for (int px = largest_px; px >= least_text_px; --px) {
        fitted.setPixelSize(px);
        if (text_fits(fitted, text, box, word_wrap)) break;
    }
    return fitted;
}

QFont label_font(const QFont& desktop, const QString& text, QSize box, bool word_wrap) {
    return fitted_font(desktop, design_text_px, text, box, word_wrap);
}

}  // namespace zindrav
