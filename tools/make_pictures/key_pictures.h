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
// The picture's pixels at a scale: 34 x 33 at 1, the same shapes on a grid that many times finer,
// rounded to whole pixels, at any other.
QImage draw_key_picture(const KeyPicture& picture, double scale = 1.0);

}  // namespace zindrav::tools
