/*
 * Hands pad presses to the layer as queued calls on the window's thread.
 */
#include "pad_delivery.h"

#include <QMetaObject>

namespace zindrav {

// The layer is captured by reference and must outlive the returned function; the press is copied,
// as the call runs later.
PadReader::Deliver pad_delivery(WindowLayer& layer) {
    return [&layer](const KeyPress& press) {
        QMetaObject::invokeMethod(
            &layer.window(), [&layer, press] { layer.press_key(press); }, Qt::QueuedConnection);
    };
}

}  // namespace zindrav
