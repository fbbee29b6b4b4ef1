/*
 * Checks when should_name_x11 asks for X11: there must be an X display, no platform named by
 * variable or argument, and no Wayland connection to be had, be it through a listening compositor
 * or a socket handed over.
 */
#include <gtest/gtest.h>

#include "desktop/platform_choice.h"

namespace zindrav {
namespace {

TEST(PlatformChoice, X11IsNamedOnlyWhereWaylandCannotBeAndNothingWasChosen) {
    // No compositor listens in a folder that does not exist.
    const WaylandVariables no_compositor = {.display = "wayland-0",
                                            .runtime_dir = "/nonexistent/zindrav-runtime"};
    // A relative display name is looked up in the runtime folder, so without that folder it leads
    // to no compositor.
    const WaylandVariables no_runtime_dir = {.display = "wayland-0"};
    const WaylandVariables handed_over = {.socket = "3"};
    struct Case {
        const char* what;
        PlatformRequest request;
        WaylandVariables wayland;
        bool x_display;
        bool names_x11;
    };
    const Case cases[] = {
        {"su from a Wayland desktop", {}, no_runtime_dir, true, true},
        {"X11 session, no compositor", {}, no_compositor, true, true},
        {"a connection handed over", {}, handed_over, true, false},
        {"no X display either: Qt says why it cannot start", {}, no_runtime_dir, false, false},
        {"the user named a platform", {.variable = "wayland"}, no_runtime_dir, true, false},
        {"the user gave -platform", {.argument = "offscreen"}, no_compositor, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(should_name_x11(c.request, c.wayland, c.x_display), c.names_x11) << c.what;
}

}  // namespace
}  // namespace zindrav
