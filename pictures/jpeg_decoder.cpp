#include "pictures/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "pictures/picture_format.h"

namespace zindrav {

namespace {

constexpr auto max_side = static_cast<JDIMENSION>(max_picture_side);

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg's default handler calls exit(); jump back to the decoder instead.
[[noreturn]] void escape_on_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->escape, 1);
}

// A warning means corrupt or truncated data (libjpeg would pad a short stream with an end marker
// and go on); give up at once, so such bytes give no picture rather than a half-grey one, quickly.
void fail_on_warning(j_common_ptr info, int level) {
    if (level < 0) escape_on_error(info);
}

// Runs inside decode_steps, so a longjmp may leave it at any call into libjpeg: it holds nothing
// with a destructor.
bool read_pixels(jpeg_decompress_struct& info, RgbImage& image) {
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > max_side ||
        info.image_height > max_side) {
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    image.pixels.resize(stride * static_cast<std::size_t>(image.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + stride * info.output_scanline;
        // No row means a suspended source; the memory source never suspends, but a loop that
        // waits for a row must not spin.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

// libjpeg's errors come back here by longjmp. This frame, the one that calls setjmp, changes none
// of its own objects after it (only what its references point to), so none is left indeterminate
// by the jump and none needs to be volatile; the frames jumped over hold only trivially
// destructible objects. What the jump must not lose, libjpeg's state and the image, lives in the
// caller, which is never jumped out of and cleans up as usual.
bool decode_steps(jpeg_decompress_struct& info, ErrorManager& errors, ByteView bytes,
                  RgbImage& image) {
    if (setjmp(errors.escape) != 0) return false;
    jpeg_create_decompress(&info);
    // The memory source never reads outside the buffer.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    return read_pixels(info, image);
}

}  // namespace

std::optional<RgbImage> decode_jpeg(ByteView bytes) {
    if (bytes.empty()) return std::nullopt;
    RgbImage image;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = escape_on_error;
    errors.base.emit_message = fail_on_warning;
    const bool complete = decode_steps(info, errors, bytes, image);
    // Safe at any stage, also when creating failed: the zeroed struct holds no memory manager.
    jpeg_destroy_decompress(&info);
    if (!complete) return std::nullopt;
    return image;
}

}  // namespace zindrav
