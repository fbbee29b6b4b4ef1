#include "window/picture_box.h"

#include <cmath>

#include <QPainter>

#include "drill/window_operations.h"
#include "pictures/picture_decoding.h"
#include "window/colour_value.h"
#include "window/device_pixels.h"

namespace zindrav {

namespace {

// The rendition at its own scale, or smoothed to the ratio: down between two scales, up only
// beyond the largest.
QImage rendition_at(const RenditionSet& set, double ratio) {
    const std::optional<std::size_t> index = rendition_for(ratio);
    if (!index) return QImage();
    QImage drawn = set.drawn ? decode_picture(set.drawn(*index)) : QImage();
    const double scale = rendition_scales[*index].ratio;
    if (drawn.isNull() || std::abs(scale - ratio) <= ratio_slack) return drawn;
    // The picture's own size, then that at the ratio, each rounded as the box is on the screen.
    const QSize logical(qRound(drawn.width() / scale), qRound(drawn.height() / scale));
    const QSize size(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    return drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

PictureBox::PictureBox(QWidget* parent, std::span<const RenditionSet> renditions)
    : QWidget(parent), m_renditions(renditions) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::set_picture(ByteView bytes) {
    m_bytes.assign(bytes.begin(), bytes.end());
    m_set = find_rendition_set(m_renditions, m_bytes);
    m_image = QImage();
    m_decoded = false;
    m_drawn = QImage();
    m_drawn_ratio = 0;
    update();
}

const QImage& PictureBox::image() const {
    if (!m_decoded) {
        m_image = decode_picture(m_bytes);
        m_decoded = true;
    }
    return m_image;
}

const QImage& PictureBox::drawn_at(double ratio) const {
    if (ratio != m_drawn_ratio) {
        m_drawn_ratio = ratio;
        m_drawn = m_set ? rendition_at(m_renditions[*m_set], ratio) : QImage();
    }
    return m_drawn;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(default_colour));
    const QImage& drawn = drawn_at(devicePixelRatioF());
    if (!drawn.isNull()) {
        // One pixel of the rendition to one of the screen, from the box's corner.
        const DevicePixels device(painter);
        painter.drawImage(device.of(QPointF(0, 0)), drawn);
    } else if (!image().isNull()) {
        painter.drawImage(QPoint(0, 0), image());
    }
}

}  // namespace zindrav
