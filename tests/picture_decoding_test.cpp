/*
 * Checks the path from a picture's bytes to its pixels: the format is told from the first bytes,
 * decode_jpeg gives raw pixels, decode_picture gives a QImage, and the rendition lookups pick a
 * finer copy for a ratio. The built-in pictures come from the assets folder; the BMP, GIF, ICO and
 * CUR inputs are built here by hand or by Qt's own writers. Broken or oversized inputs must give
 * no picture, without a crash and without a message from Qt.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "drill/picture_manifest.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_decoding.h"
#include "pictures/picture_format.h"
#include "pictures/picture_renditions.h"

namespace zindrav {
namespace {

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes picture(PictureRole role) {
    return read_file(std::string(ZINDRAV_ASSETS_DIR) + "/pictures/" +
                     std::string(picture_file(role)));
}

TEST(PictureFormat, IsRecognisedFromTheFirstSixBytes) {
    struct Case {
        Bytes bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, PictureFormat::jpeg},
        {{'B', 'M', 0, 0, 0, 0}, PictureFormat::bmp},
        {{'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::gif},
        {{0, 0, 1, 0, 1, 0}, PictureFormat::icon},
        {{0, 0, 2, 0, 1, 0}, PictureFormat::cursor},
        {{0x0A, 5, 1, 8, 0, 0}, PictureFormat::pcx},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0}, PictureFormat::none},  // five bytes are too few
        {{'R', 'I', 'F', 'F', 0, 0}, PictureFormat::none},
        {{}, PictureFormat::none},
    };
    for (const Case& c : cases) EXPECT_EQ(recognise_picture(c.bytes), c.format);
}

TEST(JpegDecoder, DecodesEveryBuiltInPictureTo34By33) {
    for (const PictureRow& row : picture_manifest) {
        const std::string name(row.file_name);
        const auto image = decode_jpeg(picture(row.role));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, 34) << name;
        EXPECT_EQ(image->height, 33) << name;
        EXPECT_EQ(image->pixels.size(), 34u * 33u * 3u) << name;
    }
}

// A rendition shows the same 34 x 33 picture on a grid finer by its scale, rounded to whole
// pixels as the screen rounds the box.
TEST(JpegDecoder, DecodesEveryRenditionToItsScaledSize) {
    for (const RenditionScale& scale : rendition_scales) {
        for (const PictureRow& row : picture_manifest) {
            const std::string name = std::string(scale.folder) + "/" + std::string(row.file_name);
            const auto image =
                decode_jpeg(read_file(std::string(ZINDRAV_ASSETS_DIR) + "/pictures/" + name));
            ASSERT_TRUE(image) << name;
            // std::lround takes halves away from zero: at 1.25 the width is 42.5 and becomes 43,
            // the height is 41.25 and becomes 41.
            EXPECT_EQ(image->width, std::lround(34 * scale.ratio)) << name;
            EXPECT_EQ(image->height, std::lround(33 * scale.ratio)) << name;
        }
    }
}

// Drawn only ever scaled down, never up, but for ratios above every rendition.
TEST(PictureRenditions, TheOneForARatioIsAtOrJustAboveIt) {
    struct Case {
        double ratio;
        std::optional<double> scale;
    };
    // A ratio a hair above 1, as 1.0004, still gets no rendition, while 1.1 goes up to the 1.25
    // one. Above the largest there is nothing finer, so 6.0 gets 4.0.
    const Case cases[] = {
        {0.5, std::nullopt}, {1.0, std::nullopt}, {1.0004, std::nullopt},
        {1.1, 1.25},         {1.2499999, 1.25},   {1.25, 1.25},
        {1.26, 1.5},         {1.5, 1.5},          {1.6, 1.75},
        {2.0, 2.0},          {2.25, 2.5},         {3.0, 3.0},
        {3.5, 4.0},          {6.0, 4.0},
    };
    for (const Case& c : cases) {
        const std::optional<std::size_t> index = rendition_for(c.ratio);
        ASSERT_EQ(index.has_value(), c.scale.has_value()) << c.ratio;
        if (index) {
            EXPECT_EQ(rendition_scales[*index].ratio, *c.scale) << c.ratio;
        }
    }
}

TEST(PictureRenditions, ASetIsFoundByItsPicturesExactBytes) {
    const Bytes up = picture(PictureRole::up_unlit);
    const Bytes down = picture(PictureRole::down_unlit);
    const RenditionSet sets[] = {{.picture = up, .drawn = {}}, {.picture = down, .drawn = {}}};
    EXPECT_EQ(find_rendition_set(sets, down), 1u);
    EXPECT_EQ(find_rendition_set(sets, up), 0u);
    // The same length is not enough, nor the same beginning.
    Bytes altered = down;
    // One bit flipped in the middle leaves the length and the first half equal, so a comparison of
    // size or of a prefix would be fooled.
    altered[altered.size() / 2] ^= 1;
    EXPECT_EQ(find_rendition_set(sets, altered), std::nullopt);
    EXPECT_EQ(find_rendition_set(sets, ByteView(down).first(down.size() - 1)), std::nullopt);
    EXPECT_EQ(find_rendition_set(sets, Bytes{}), std::nullopt);
}

TEST(JpegDecoder, BadBytesGiveNoPictureAndNeverEndTheProgram) {
    const Bytes good = picture(PictureRole::up_unlit);
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"marker only", {0xFF, 0xD8}},
        {"not a jpeg", Bytes(200, 0x42)},
        {"truncated in the header", Bytes(good.begin(), good.begin() + 100)},
        {"truncated in the scan", Bytes(good.begin(), good.end() - 300)},
    };
    Bytes scrambled = good;
    // Starts at 200 to leave the beginning of the file as it is; XOR with a value other than zero
    // changes each byte it meets.
    for (std::size_t i = 200; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    cases.push_back({"scrambled scan", scrambled});
    Bytes huge = good;
    // The frame header's height and width, forged to 65535 x 65535.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        // FF C0 opens a baseline frame header: two bytes of length and one of precision follow,
        // then the height at i + 5 and the width at i + 7. Were no such marker found, huge would
        // stay a good picture and the last check would fail.
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
            break;
        }
    }
    cases.push_back({"forged size", huge});

    for (const auto& [name, bytes] : cases) EXPECT_FALSE(decode_jpeg(bytes)) << name;
}

// Little-endian, low byte first, as BMP, GIF and ICO store their numbers. b must already reach
// past the bytes written, since nothing here makes it grow.
void put_u16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Without big_endian, byte i takes the eight bits from 8 * i up: 54 becomes 36 00 00 00 in hex,
// and 00 00 00 36 with big_endian.
void put_u32(Bytes& b, std::size_t at, std::uint32_t v, bool big_endian = false) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(v >> (8 * (big_endian ? 3 - i : i)));
}

Bytes saved(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}

QImage solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A 24-bit BMP header claiming the size, followed by as many pixel bytes as given.
Bytes bmp_claiming(std::int32_t width, std::int32_t height, std::size_t pixel_bytes) {
    // 54 is the 14-byte file header and the 40-byte information header, so 64 pixel bytes make the
    // 118-byte file of the test.
    Bytes b(54 + pixel_bytes, 0x40);
    b[0] = 'B';
    b[1] = 'M';
    put_u32(b, 2, static_cast<std::uint32_t>(b.size()));
    put_u32(b, 6, 0);
    put_u32(b, 10, 54);
    put_u32(b, 14, 40);
    // A negative width keeps its bits in the cast: -34 is stored as 0xFFFFFFDE, which reads as -34
    // again in a signed field.
    put_u32(b, 18, static_cast<std::uint32_t>(width));
    put_u32(b, 22, static_cast<std::uint32_t>(height));
    put_u16(b, 26, 1);
    put_u16(b, 28, 32);
    for (std::size_t at = 30; at < 54; at += 4) put_u32(b, at, 0);
    return b;
}

// A GIF with a two-colour table and one 1 x 1 frame on a screen of the given size, after a
// comment; the frame may stand anywhere on or off the screen.
Bytes gif_on_screen(std::uint16_t width, std::uint16_t height, std::uint16_t left = 0) {
    // The first 19 bytes are the signature (6), the screen's descriptor (7) and two colours (6).
    // The comment takes 7 more, so the frame starts at byte 26 and the test's cut at 24 falls
    // before it.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    put_u16(b, 6, width);
    put_u16(b, 8, height);
    const Bytes comment = {'!', 0xFE, 3, 'z', 'd', 'v', 0};
    b.insert(b.end(), comment.begin(), comment.end());
    Bytes frame = {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    put_u16(frame, 1, left);
    b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

// An icon (or, with type 2, a cursor) whose only picture is the given PNG.
Bytes icon_holding_png(const Bytes& png, std::uint16_t type = 1) {
    // A 6-byte directory header and one 16-byte entry, so the PNG starts at 22. The entry's width
    // and height bytes stay 0, so the directory does not tell the PNG's real size.
    Bytes b(22, 0);
    put_u16(b, 2, type);
    put_u16(b, 4, 1);
    put_u16(b, 10, 1);
    put_u16(b, 12, 32);
    put_u32(b, 14, static_cast<std::uint32_t>(png.size()));
    put_u32(b, 18, 22);
    b.insert(b.end(), png.begin(), png.end());
    return b;
}

Bytes first(Bytes bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

// ICO and CUR share their layout; the type at byte 2 is 1 for an icon and 2 for a cursor.
Bytes as_cursor(Bytes icon) {
    icon[2] = 2;
    return icon;
}

// Global because Qt's message handler is a plain function, which cannot carry a test's state.
std::vector<std::string> g_messages;

void keep_message(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages.push_back(text.toStdString());
}

// A side of 1024 still decodes and one of 1025 does not. The limit holds for a GIF's screen and
// for a PNG within an icon or cursor too.
TEST(PictureDecoding, EveryFormatIsBoundedLikeJpegAndPrintsNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        QSize size;  // invalid when no picture may come of it
    };
    const Bytes icon = saved(solid(34, 33), "ICO");
    const Bytes small_png = saved(solid(34, 33), "PNG");
    const std::vector<Case> cases = {
        {"a built-in JPEG", picture(PictureRole::up_unlit), {34, 33}},
        {"BMP", saved(solid(34, 33), "BMP"), {34, 33}},
        {"BMP of 1024 x 1, the largest side", saved(solid(1024, 1), "BMP"), {1024, 1}},
        {"BMP of 1 x 1025", saved(solid(1, 1025), "BMP"), {}},
        {"118-byte BMP claiming 4000 x 4000", bmp_claiming(4000, 4000, 64), {}},
        {"BMP claiming 9000 x 9000, past Qt's own limit", bmp_claiming(9000, 9000, 64), {}},
        {"BMP claiming a negative width", bmp_claiming(-34, 33, 64), {}},
        {"BMP cut in its header", first(bmp_claiming(34, 33, 0), 30), {}},
        {"GIF", gif_on_screen(34, 33), {34, 33}},
        {"GIF on a screen of 4000 x 4000", gif_on_screen(4000, 4000), {}},
        {"GIF on a screen of 1025 x 1", gif_on_screen(1025, 1), {}},
        {"GIF with its frame at x = 4000, off the screen", gif_on_screen(34, 33, 4000), {}},
        {"GIF cut before its frame", first(gif_on_screen(34, 33), 24), {}},
        {"ICO", icon, {34, 33}},
        {"CUR", as_cursor(icon), {34, 33}},
        {"ICO holding a PNG", icon_holding_png(small_png), {34, 33}},
        {"ICO holding a PNG of 2000 x 2000", icon_holding_png(saved(solid(2000, 2000), "PNG")), {}},
        {"CUR holding a PNG of 1025 x 33", icon_holding_png(saved(solid(1025, 33), "PNG"), 2), {}},
        {"ICO cut in its directory", first(icon, 12), {}},
        {"PCX, which Qt cannot read", {0x0A, 5, 1, 8, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        // The handler stands only around the decode and is put back before the checks, so messages
        // from elsewhere in the test are not kept.
        const QtMessageHandler previous = qInstallMessageHandler(keep_message);
        const QImage image = decode_picture(c.bytes);
        qInstallMessageHandler(previous);
        // A null QImage reports a size of 0 x 0, while the table's {} is the invalid QSize of -1 x
        // -1, so null is mapped to the latter.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size);
        ASSERT_TRUE(g_messages.empty()) << g_messages.front();
    }
}

}  // namespace
}  // namespace zindrav
