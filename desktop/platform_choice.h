#pragma once

#include "desktop/decoration_choice.h"
#include "desktop/wayland_socket.h"

namespace zindrav {

// Qt tries its Wayland platform first wherever WAYLAND_DISPLAY or the session type says Wayland,
// even with no display to reach (su or ssh from a Wayland desktop): that fails with three lines of
// errors before Qt falls back to X11. Where no Wayland display can be, an X display is named and
// the user named no platform, the game names X11 itself.
bool should_name_x11(const PlatformRequest& request, const WaylandVariables& wayland,
                     bool x_display_named);

// Call before the application object exists.
void choose_platform(int argc, char** argv);

}  // namespace zindrav
