#pragma once

#include <QImage>

#include "drill/picture_manifest.h"

namespace zindrav::tools {

struct ArrowStyle;

struct KeyPicture {
    PictureRole role;
    const ArrowStyle* arrow;  // null for the pause picture
    double degrees;           // clockwise from pointing up
};

// The recipe for a row of the picture manifest; null when it has none.
const KeyPicture* key_picture(PictureRole role);
QImage draw_key_picture(const KeyPicture& picture);

}  // namespace zindrav::tools
