#pragma once

#include <QPainter>
#include <QRect>
#include <QTransform>

namespace zindrav {

// Paints on a scaled screen in the device's own pixels, so that what the game draws itself
// (pictures, borders, lines) lands on whole pixels at any ratio. While it lives the painter's
// coordinates are the device's; `of` says where the widget's own coordinates fall there, rounded
// as Qt rounds the fills of the widgets around it, so that the two meet without a gap.
class DevicePixels {
  public:
    explicit DevicePixels(QPainter& painter);
    ~DevicePixels();
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

    QPoint of(QPointF logical) const;
    QRect of(const QRectF& logical) const;

  private:
    QPainter& m_painter;
    QTransform m_world;
    QTransform m_to_device;
};

}  // namespace zindrav
