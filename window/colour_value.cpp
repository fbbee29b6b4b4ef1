/*
 * Unpacks a colour number into a QColor, lowest byte first: 0x000080FF gives red 255, green 128,
 * blue 0.
 */
#include "window/colour_value.h"

#include <QApplication>
#include <QPalette>

namespace zindrav {

QColor to_qcolor(std::uint32_t colour_value) {
    // Any bit set in the top byte selects the palette's button colour, and the lower three bytes
    // are then ignored.
    if (colour_value & 0xFF000000u) return QApplication::palette().color(QPalette::Button);
    return QColor(static_cast<int>(colour_value & 0xFFu),
                  static_cast<int>((colour_value >> 8) & 0xFFu),
                  static_cast<int>((colour_value >> 16) & 0xFFu));
}

}  // namespace zindrav
