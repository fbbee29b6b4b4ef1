#pragma once

#include "common/key_press.h"
#include "window/window_layer.h"

namespace zindrav {

// Hands a pad's presses from the reader's thread to the window's key queue on the event thread,
// posted as the window system posts key events, so that they keep their place among the keys.
// A press that arrives while the window is inactive or minimised is dropped, as the keyboard's
// go to another window then.
// The reader must be stopped before the layer goes.
KeyHandler pad_delivery(WindowLayer& layer);

}  // namespace zindrav
