#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace zindrav {

// The labels of the design were drawn in the system font at 12 pixels: at that size their texts
// fill their boxes. A desktop's font is given in points (GNOME's "Cantarell 11", a theme's 24 pt)
// and scaled by its text scaling, so it would outgrow the boxes and lose lines.

inline constexpr int design_text_px = 12;

// Whether the text, laid out as a label lays it out (wrapped at the box's width, or one line),
// fits the box whole.
bool text_fits(const QFont& font, const QString& text, QSize box, bool word_wrap);

// The font at the largest pixel size up to `largest_px` at which the text fits the box (the least
// legible size if none does).
QFont fitted_font(const QFont& font, int largest_px, const QString& text, QSize box,
                  bool word_wrap);

// The desktop's family at the design's pixel size, or at the largest smaller size at which the
// text fits the box, should that family's lines be taller than the design's. Pixel sizes scale
// with the window (QT_SCALE_FACTOR), not with the desktop's font size.
QFont label_font(const QFont& desktop, const QString& text, QSize box, bool word_wrap);

}  // namespace zindrav
