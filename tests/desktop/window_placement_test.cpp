#include <gtest/gtest.h>

#include "desktop/window_placement.h"

namespace zindrav::testing {
namespace {

// The frame is centred, and moved only where it would run off the available area and moving it
// helps; on a screen too small for it, its top-left corner (and so the title bar's start) stays on
// the available area.
TEST(WindowPlacement, CentredWhereItFitsTopLeftOnTheScreenWhereNot) {
    const QSize outer(446, 223);
    struct Case {
        const char* screen_name;
        QRect screen;
        QRect available;
        QPoint place;
    };
    const Case cases[] = {
        {"1024x768", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {289, 272}},
        {"second screen at 1920", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, {2337, 400}},
        // A panel along the top leaves the centred window where it is.
        {"1024x768, top panel", {0, 0, 1024, 768}, {0, 32, 1024, 736}, {289, 272}},
        // Centred on the screen the frame would run under a tall side panel: moved beside it.
        {"560x768, left panel", {0, 0, 560, 768}, {100, 0, 460, 768}, {100, 272}},
        // Too wide for the space beside the panel but not for the screen: moved beside the panel
        // it would run 6 px off the screen, so it stays centred.
        {"480x768, left panel", {0, 0, 480, 768}, {40, 0, 440, 768}, {17, 272}},
        {"480x768, right panel", {0, 0, 480, 768}, {0, 0, 440, 768}, {17, 272}},
        // The same along the height, but the title bar stays below a top panel.
        {"1024x240, bottom panel", {0, 0, 1024, 240}, {0, 0, 1024, 208}, {289, 8}},
        {"1024x240, top panel", {0, 0, 1024, 240}, {0, 32, 1024, 208}, {289, 32}},
        {"320x200", {0, 0, 320, 200}, {0, 0, 320, 200}, {0, 0}},
        {"320x200, top panel", {0, 0, 320, 200}, {0, 24, 320, 176}, {0, 24}},
        // Too low only, or too narrow only: the other axis stays centred.
        {"640x200", {0, 0, 640, 200}, {0, 0, 640, 200}, {97, 0}},
        {"400x480", {0, 0, 400, 480}, {0, 0, 400, 480}, {0, 128}},
        // Exactly the window's size.
        {"446x223", {0, 0, 446, 223}, {0, 0, 446, 223}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centred_place(c.screen, c.available, outer), c.place) << c.screen_name;
    }
}

}  // namespace
}  // namespace zindrav::testing
