#pragma once

#include <QImage>
#include <span>

namespace zindrav::tools {

struct ArrowStyle;

struct KeyPicture {
    const char* file_name;
    const ArrowStyle* arrow;  // null for the pause picture
    double degrees;           // clockwise from pointing up
};

std::span<const KeyPicture> key_pictures();
QImage draw_key_picture(const KeyPicture& picture);

}  // namespace zindrav::tools
