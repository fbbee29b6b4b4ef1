#pragma once

#include "common/bytes.h"

namespace zindrav {

// Far larger than any picture of the game, small enough that a forged header costs little.
constexpr int max_picture_side = 1024;

enum class PictureFormat { none, jpeg, bmp, gif, icon, cursor, pcx };

// Recognises a picture by its first six bytes; fewer than six bytes is no picture.
PictureFormat recognise_picture(ByteView bytes);

}  // namespace zindrav
