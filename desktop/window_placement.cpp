#include "desktop/window_placement.h"

#include <algorithm>

namespace zindrav {

namespace {

struct Axis {
    int start;
    int length;
};

// Moved as little as puts the span inside the range.
int kept_inside(int place, int span, Axis range) {
    return std::max(range.start, std::min(place, range.start + range.length - span));
}

// One axis: the centre on the screen, inside the available range where the span fits there, else
// inside the screen where it fits there (moving it beside a panel would only put it off the
// screen), else at the available range's start. Where the title bar runs along the axis's start
// (the top), that start stays on the available range.
int place_on_axis(Axis screen, Axis available, int span, bool title_bar_at_start) {
    const int centred = screen.start + (screen.length - span) / 2;
    if (span <= available.length) return kept_inside(centred, span, available);
    if (span > screen.length) return available.start;
    const int on_screen = kept_inside(centred, span, screen);
    return title_bar_at_start ? std::max(on_screen, available.start) : on_screen;
}

}  // namespace

QPoint centred_place(const QRect& screen, const QRect& available, QSize outer) {
    return {place_on_axis({screen.x(), screen.width()}, {available.x(), available.width()},
                          outer.width(), false),
            place_on_axis({screen.y(), screen.height()}, {available.y(), available.height()},
                          outer.height(), true)};
}

}  // namespace zindrav
