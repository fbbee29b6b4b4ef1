#include "picture_box.h"

#include <cstring>

#include <QPainter>

#include "colour_value.h"
#include "jpeg_decoder.h"
#include "picture_format.h"
#include "window_operations.h"

namespace zindrav {

namespace {

QImage from_rgb(const RgbImage& rgb) {
    QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
    const std::size_t stride = static_cast<std::size_t>(rgb.width) * 3;
    for (int y = 0; y < rgb.height; ++y) {
        std::memcpy(image.scanLine(y), rgb.pixels.data() + stride * static_cast<std::size_t>(y),
                    stride);
    }
    return image;
}

const char* qt_format_name(PictureFormat format) {
    switch (format) {
        case PictureFormat::bmp:
            return "BMP";
        case PictureFormat::gif:
            return "GIF";
        case PictureFormat::icon:
            return "ICO";
        case PictureFormat::cursor:
            return "CUR";
        default:
            return nullptr;
    }
}

}  // namespace

QImage decode_picture(ByteView bytes) {
    const PictureFormat format = recognise_picture(bytes);
    if (format == PictureFormat::jpeg) {
        const auto rgb = decode_jpeg(bytes);
        return rgb ? from_rgb(*rgb) : QImage();
    }
    // The game shows only JPEGs; the other recognised formats go to Qt's readers where it has one.
    const char* name = qt_format_name(format);
    if (!name) return QImage();
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), name);
}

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
