#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zindrav {

// Where the window's frame goes: centred on the screen, but inside the screen's available area
// (the screen less its panels) where it fits there, and with its top-left corner, where a window
// manager's title bar and window menu begin, never above or left of that area, so that on a
// screen smaller than the window the title bar can still be reached and dragged.
QPoint centred_place(const QRect& screen, const QRect& available, QSize outer);

}  // namespace zindrav
