/*
 * Filters the application's native X events. A destroy notice for the watched window queues its
 * close, and from then on errors that name the same id are swallowed.
 */
#include "desktop/destroyed_window_watch.h"

#include <xcb/xcb.h>
#include <QCoreApplication>

namespace zindrav {

DestroyedWindowWatch::DestroyedWindowWatch(QWidget& window)
    : m_window(window), m_id(window.winId()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client; without it, 0 means an error.
    const unsigned kind = event->response_type & ~0x80u;
    if (kind == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (destroyed->window != m_id || m_destroyed) return false;
        m_destroyed = true;
        // Queued, so that the close runs from the event loop and not inside the filter.
        QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    // Qt's own requests on the window it still thinks it has.
    if (kind != 0 || !m_destroyed) return false;
    const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
    return error->resource_id == m_id;
}

}  // namespace zindrav
