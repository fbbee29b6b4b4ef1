#include "program/pad_delivery.h"

#include <QMetaObject>

namespace zindrav {

std::function<void(const KeyPress&)> pad_delivery(WindowLayer& layer) {
    return [&layer](const KeyPress& press) {
        QMetaObject::invokeMethod(
            &layer.window(), [&layer, press] { layer.press_key(press); }, Qt::QueuedConnection);
    };
}

}  // namespace zindrav
