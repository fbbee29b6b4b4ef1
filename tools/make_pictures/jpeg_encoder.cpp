/*
 * Turns a QImage into a complete JPEG held in memory. encode_jpeg converts the picture to RGB, has
 * configure set the parameters, then passes the rows to libjpeg and copies the finished buffer
 * into a vector. A libjpeg error ends the whole process, so callers get no failure value to test.
 */
#include "jpeg_encoder.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>

namespace zindrav::tools {

namespace {

// libjpeg's default handler exits too, but without saying which tool failed.
[[noreturn]] void fail_on_jpeg_error(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::fprintf(stderr, "make_pictures: libjpeg: %s\n", message);
    // libjpeg requires that error_exit never return; the compressor could not carry on from here.
    std::exit(1);
}

void configure(jpeg_compress_struct& info, const QImage& rgb, int quality, ChromaSampling chroma) {
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so the input fields come first; it also resets quality and sampling,
    // so those follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (chroma == ChromaSampling::full) {
        // The default is 2 x 2 for luma against 1 x 1 for chroma; equal factors leave no component
        // reduced.
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
}

void write_rows(jpeg_compress_struct& info, QImage& rgb) {
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.scanLine(static_cast<int>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const QImage& image, int quality, ChromaSampling chroma) {
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = fail_on_jpeg_error;
    jpeg_create_compress(&info);

    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    configure(info, rgb, quality, chroma);

    jpeg_start_compress(&info, TRUE);
    write_rows(info, rgb);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    // libjpeg allocated the buffer with malloc and leaves it to the caller, so it is copied and
    // then freed here.
    std::vector<std::uint8_t> bytes(buffer, buffer + length);
    std::free(buffer);
    return bytes;
}

}  // namespace zindrav::tools
