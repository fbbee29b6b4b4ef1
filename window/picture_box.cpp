#include "window/picture_box.h"

#include <QPainter>

#include "drill/window_operations.h"
#include "pictures/picture_decoding.h"
#include "window/colour_value.h"

namespace zindrav {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureBox::set_picture(ByteView bytes) {
    m_bytes.assign(bytes.begin(), bytes.end());
    m_image = decode_picture(bytes);
    update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(default_colour));
    if (!m_image.isNull()) painter.drawImage(QPoint(0, 0), m_image);
}

}  // namespace zindrav
