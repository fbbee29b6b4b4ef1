#pragma once

#include "bytes.h"

namespace zindrav {

enum class PictureFormat { none, jpeg, bmp, gif, icon, cursor, pcx };

// Recognises a picture by its first six bytes; fewer than six bytes is no picture.
PictureFormat recognise_picture(ByteView bytes);

}  // namespace zindrav
