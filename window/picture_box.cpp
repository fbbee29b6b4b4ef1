#include "window/picture_box.h"

#include <QPainter>

#include "drill/window_operations.h"
#include "pictures/picture_decoding.h"
#include "window/colour_value.h"

namespace zindrav {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureBox::set_picture(ByteView bytes) {
    m_bytes.assign(bytes.begin(), bytes.end());
    m_image = QImage();
    m_decoded = false;
    update();
}

const QImage& PictureBox::image() const {
    if (!m_decoded) {
        m_image = decode_picture(m_bytes);
        m_decoded = true;
    }
    return m_image;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(default_colour));
    if (!image().isNull()) painter.drawImage(QPoint(0, 0), image());
}

}  // namespace zindrav
