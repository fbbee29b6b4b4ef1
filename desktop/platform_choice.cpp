/*
 * Settles Qt's platform through the environment before Qt reads it, and leaves any choice the user
 * made alone.
 */
#include "desktop/platform_choice.h"

#include <cstdlib>

namespace zindrav {

bool should_name_x11(const PlatformRequest& request, const WaylandVariables& wayland,
                     bool x_display_named) {
    if (!request.argument.empty() || !request.variable.empty()) return false;
    return x_display_named && !wayland_display_may_be(wayland);
}

void choose_platform(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no X display, just like an unset one.
    if (should_name_x11(platform_request(argc, argv), wayland_variables(), display && *display))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace zindrav
