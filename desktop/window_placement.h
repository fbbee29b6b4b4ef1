#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zindrav {

// Where the window's frame goes: centred on the screen. It is moved only where part of it would
// otherwise be off the screen's available area (the screen less its panels) and moving it helps:
// inside that area where it fits there, else inside the screen where it fits there. Its top, where
// the title bar runs, never lies above the available area, and on a screen smaller than the window
// its top-left corner starts on that area, so that the title bar can still be reached and dragged.
QPoint centred_place(const QRect& screen, const QRect& available, QSize outer);

}  // namespace zindrav
