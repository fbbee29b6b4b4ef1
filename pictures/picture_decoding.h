#pragma once

#include <QImage>

#include "common/bytes.h"

namespace zindrav {

// Decodes a JPEG, BMP, GIF, ICO or CUR picture. Bytes that hold no picture this program can
// decode, or one larger than max_picture_side either way, give nothing, at the cost of reading
// the header only, and print nothing.
QImage decode_picture(ByteView bytes);

}  // namespace zindrav
