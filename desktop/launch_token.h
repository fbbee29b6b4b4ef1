#pragma once

#include <QWidget>

namespace zindrav {

// Ends the launch the game was started with as its first window is shown, so that a launcher's
// spinner and busy pointer stop then. On Wayland that takes handing the launcher's
// XDG_ACTIVATION_TOKEN to the compositor with the window: Qt 6.4 and 6.8 hand it over only once
// the compositor has activated the window by itself, which a compositor that waits for the token
// does not. On X11 Qt ends the launch itself (DESKTOP_STARTUP_ID) when the window is shown.
void hand_over_launch_token(QWidget& shown_window);

}  // namespace zindrav
