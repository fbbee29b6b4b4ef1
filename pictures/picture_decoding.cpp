#include "pictures/picture_decoding.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "common/byte_order.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_format.h"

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

bool side_allowed(int side) { return side >= 1 && side <= max_picture_side; }

bool size_allowed(QSize size) { return side_allowed(size.width()) && side_allowed(size.height()); }

// The directory of an icon or cursor gives at most 256 a side, but its first picture may be a
// PNG, which Qt decodes at whatever size the PNG's own header says.
bool embedded_png_allowed(ByteView b) {
    constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t first_entry_offset = 6 + 12;
    if (b.size() < first_entry_offset + 4) return true;  // Qt finds no picture there either
    const std::uint64_t at = read_u32_le(b, first_entry_offset);
    // Signature, IHDR length and type, then width and height.
    if (at + 24 > b.size() || std::memcmp(b.data() + at, png_signature, 8) != 0) return true;
    const std::uint32_t width = read_u32_be(b, static_cast<std::size_t>(at) + 16);
    const std::uint32_t height = read_u32_be(b, static_cast<std::size_t>(at) + 20);
    return width >= 1 && height >= 1 && width <= max_picture_side && height <= max_picture_side;
}

// Qt's size for a GIF is its first frame's, but it decodes onto the whole screen, and a frame
// may reach past the screen: both must fit. Ends at the first frame, as Qt's first read does.
bool gif_allowed(ByteView b) {
    constexpr std::size_t screen_end = 13;
    if (b.size() < screen_end) return false;
    if (!side_allowed(read_u16_le(b, 6)) || !side_allowed(read_u16_le(b, 8))) return false;
    std::size_t at = screen_end;
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // the global colour table
    while (at < b.size()) {
        if (b[at] == ',') {
            if (at + 9 > b.size()) return false;
            const int right = read_u16_le(b, at + 1) + read_u16_le(b, at + 5);
            const int bottom = read_u16_le(b, at + 3) + read_u16_le(b, at + 7);
            return right <= max_picture_side && bottom <= max_picture_side;
        }
        if (b[at] != '!' || at + 2 >= b.size()) return false;
        // An extension: its label, then sub-blocks up to an empty one.
        at += 2;
        while (at < b.size() && b[at] != 0) at += 1u + b[at];
        ++at;
    }
    return false;
}

// Qt's readers warn on stderr about what they refuse; here a refusal is an answer, not news.
class QuietMessages {
  public:
    QuietMessages() : m_previous(qInstallMessageHandler(ignore)) {}
    ~QuietMessages() { qInstallMessageHandler(m_previous); }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

  private:
    static void ignore(QtMsgType, const QMessageLogContext&, const QString&) {}
    QtMessageHandler m_previous;
};

QImage read_with_qt(ByteView bytes, PictureFormat format) {
    const char* name = qt_format_name(format);
    if (!name) return QImage();
    if (format == PictureFormat::gif && !gif_allowed(bytes)) return QImage();
    if ((format == PictureFormat::icon || format == PictureFormat::cursor) &&
        !embedded_png_allowed(bytes)) {
        return QImage();
    }
    const QuietMessages quiet;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, name);
    reader.setDecideFormatFromContent(false);
    // The size comes from the header alone; nothing is decoded past a refusal.
    if (!size_allowed(reader.size())) return QImage();
    QImage image;
    if (!reader.read(&image) || !size_allowed(image.size())) return QImage();
    return image;
}

}  // namespace

QImage decode_picture(ByteView bytes) {
    const PictureFormat format = recognise_picture(bytes);
    if (format == PictureFormat::jpeg) {
        const auto rgb = decode_jpeg(bytes);
        return rgb ? from_rgb(*rgb) : QImage();
    }
    // The game shows only JPEGs; the other recognised formats go to Qt's readers where it has one.
    return read_with_qt(bytes, format);
}

}  // namespace zindrav
