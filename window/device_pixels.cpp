#include "window/device_pixels.h"

namespace zindrav {

DevicePixels::DevicePixels(QPainter& painter)
    : m_painter(painter),
      m_world(painter.worldTransform()),
      m_to_device(painter.deviceTransform()) {
    painter.setWorldTransform(m_to_device.inverted() * m_world);
}

DevicePixels::~DevicePixels() { m_painter.setWorldTransform(m_world); }

QPoint DevicePixels::of(QPointF logical) const { return m_to_device.map(logical).toPoint(); }

QRect DevicePixels::of(const QRectF& logical) const {
    // Edges, not pixels: the right and bottom edges are rounded as the left and top are.
    const QPoint top_left = of(logical.topLeft());
    const QPoint bottom_right = of(logical.bottomRight());
    return QRect(top_left, QSize(bottom_right.x() - top_left.x(), bottom_right.y() - top_left.y()));
}

}  // namespace zindrav
