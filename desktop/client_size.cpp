/*
 * Takes a frame's margins off the design's outer size to get the client area, and supplies assumed
 * margins for a frame that goes unreported.
 */
#include "desktop/client_size.h"

#include <algorithm>

#include "window/window_design.h"

namespace zindrav {

QMargins unreported_server_frame() {
    const design::Window& w = design::window;
    return QMargins(0, w.outer_height - w.client_height, 0, 0);
}

QSize client_size_in(const QMargins& frame) {
    const design::Window& w = design::window;
    // Width and height are clamped separately, so a thick frame can push the whole window past the
    // outer size.
    return QSize(std::max(w.outer_width - frame.left() - frame.right(), w.least_client_width),
                 std::max(w.outer_height - frame.top() - frame.bottom(), w.least_client_height));
}

}  // namespace zindrav
