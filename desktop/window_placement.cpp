#include "desktop/window_placement.h"

#include <algorithm>

namespace zindrav {

namespace {

// One axis: the centre, moved as little as puts the span inside the available range, and the
// range's start when it does not fit.
int place_on_axis(int screen_start, int screen_length, int start, int length, int span) {
    const int centred = screen_start + (screen_length - span) / 2;
    const int last_inside = start + length - span;
    return std::max(start, std::min(centred, last_inside));
}

}  // namespace

QPoint centred_place(const QRect& screen, const QRect& available, QSize outer) {
    return {
        place_on_axis(screen.x(), screen.width(), available.x(), available.width(), outer.width()),
        place_on_axis(screen.y(), screen.height(), available.y(), available.height(),
                      outer.height())};
}

}  // namespace zindrav
