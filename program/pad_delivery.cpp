#include "program/pad_delivery.h"

#include <QMetaObject>

namespace zindrav {

namespace {

// As with the keyboard, a window the player has left, or minimised, hears no presses.
bool hears_presses(const QWidget& window) {
    return window.isActiveWindow() && !window.isMinimized();
}

}  // namespace

KeyHandler pad_delivery(WindowLayer& layer) {
    return [&layer](const KeyPress& press) {
        QMetaObject::invokeMethod(
            &layer.window(),
            [&layer, press] {
                if (hears_presses(layer.window())) layer.press_key(press);
            },
            Qt::QueuedConnection);
    };
}

}  // namespace zindrav
