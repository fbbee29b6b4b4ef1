#pragma once

#include <QWidget>

#include "desktop/launch_tokens.h"

namespace zindrav {

// Brings the window in front of the others with the keyboard, un-minimised, as the player's launch
// asked: with the launch's tokens, which a compositor or window manager that prevents focus
// stealing asks for before it lets a window forward.
void bring_forward(QWidget& window, const LaunchTokens& launch);

}  // namespace zindrav
