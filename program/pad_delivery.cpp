#include "program/pad_delivery.h"

#include <QMetaObject>

namespace zindrav {

namespace {

using Presses = std::shared_ptr<PadPressQueue>;

// As with the keyboard, a window the player has left, or minimised, hears no presses.
bool hears_presses(const QWidget& window) {
    return window.isActiveWindow() && !window.isMinimized();
}

// Past its nesting limit the key queue keeps presses waiting; a pad's joins them only while none
// waits there, or each pass of the nested handlers' event processing would move another queue's
// worth in behind the drill's pauses.
bool key_queue_takes_a_press(const KeyQueue& keys) {
    return keys.depth() < keys.max_depth() || keys.waiting() == 0;
}

void post_hand_on(WindowLayer& layer, Presses presses);

// One call for each press queued, taking the oldest, so that each keeps its place among the keys
// posted meanwhile.
void hand_on(WindowLayer& layer, const Presses& presses) {
    if (!key_queue_takes_a_press(layer.keys())) {
        // Tried again at the next pass: the key queue is at its limit only while a handler at
        // the limit runs, and that ends.
        post_hand_on(layer, presses);
        return;
    }
    const std::optional<KeyPress> press = presses->take();
    if (press && hears_presses(layer.window())) layer.press_key(*press);
}

void post_hand_on(WindowLayer& layer, Presses presses) {
    QMetaObject::invokeMethod(
        &layer.window(), [&layer, presses = std::move(presses)] { hand_on(layer, presses); },
        Qt::QueuedConnection);
}

}  // namespace

KeyHandler pad_delivery(WindowLayer& layer, Presses presses) {
    return [&layer, presses = std::move(presses)](const KeyPress& press) {
        if (presses->push(press)) post_hand_on(layer, presses);
    };
}

}  // namespace zindrav
