// Fuzz target: picture recognition, JPEG decoding and the bounded decoding of every format on any
// bytes. decode_jpeg runs whatever the recognised format, so the decoder also meets bytes the game
// would never hand it.
#include <cstdint>
#include <cstdlib>

#include "pictures/jpeg_decoder.h"
#include "pictures/picture_decoding.h"
#include "pictures/picture_format.h"

namespace {

bool within_bounds(int width, int height) {
    return width >= 1 && height >= 1 && width <= zindrav::max_picture_side &&
           height <= zindrav::max_picture_side;
}

void check_jpeg(zindrav::ByteView bytes, zindrav::PictureFormat format) {
    const auto image = zindrav::decode_jpeg(bytes);
    if (!image) return;
    // Only bytes recognised as a JPEG can decode, and a picture is never empty or oversized.
    if (format != zindrav::PictureFormat::jpeg) std::abort();
    if (!within_bounds(image->width, image->height)) std::abort();
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 3)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zindrav::ByteView bytes(data, size);
    const zindrav::PictureFormat format = zindrav::recognise_picture(bytes);
    check_jpeg(bytes, format);
    // Every format the game can show is bounded alike; the rest never gives a picture.
    const QImage image = zindrav::decode_picture(bytes);
    if (image.isNull()) return 0;
    if (format == zindrav::PictureFormat::none || format == zindrav::PictureFormat::pcx)
        std::abort();
    if (!within_bounds(image.width(), image.height())) std::abort();
    return 0;
}
