// Fuzz target: picture recognition and JPEG decoding on any bytes. decode_jpeg runs whatever the
// recognised format, so the decoder also meets bytes the game would never hand it.
#include <cstdint>
#include <cstdlib>

#include "jpeg_decoder.h"
#include "picture_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zindrav::ByteView bytes(data, size);
    const zindrav::PictureFormat format = zindrav::recognise_picture(bytes);
    const auto image = zindrav::decode_jpeg(bytes);
    if (!image) return 0;
    // Only bytes recognised as a JPEG can decode, and a picture is never empty or oversized.
    if (format != zindrav::PictureFormat::jpeg) std::abort();
    if (image->width < 1 || image->height < 1 || image->width > 4096 || image->height > 4096)
        std::abort();
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 3)
        std::abort();
    return 0;
}
