#pragma once

#include <memory>

#include "common/key_press.h"
#include "input/pad_press_queue.h"
#include "window/window_layer.h"

namespace zindrav {

// Hands a pad's presses from the reader's thread to the window's key queue on the event thread,
// each posted as the window system posts key events, so that they keep their place among the keys.
// On the way they wait in the given queue, a posted call for each: a pad pressed faster than the
// drill answers leaves at most its capacity of presses and calls waiting for the window, and the
// presses beyond are dropped.
// A press that arrives while the window is inactive or minimised is dropped, as the keyboard's
// go to another window then.
// The reader must be stopped before the layer goes.
KeyHandler pad_delivery(WindowLayer& layer,
                        std::shared_ptr<PadPressQueue> presses = std::make_shared<PadPressQueue>());

}  // namespace zindrav
