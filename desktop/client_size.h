#pragma once

#include <QMargins>
#include <QSize>

namespace zindrav {

// The frame taken for a window that a Wayland compositor decorates itself, which tells clients
// nothing of its frame: KWin's Breeze, a title bar with no side borders, the one such frame a
// floating window commonly gets.
QMargins unreported_server_frame();

// The client area that a frame leaves of the design's outer size, never less than the least
// client size.
QSize client_size_in(const QMargins& frame);

}  // namespace zindrav
