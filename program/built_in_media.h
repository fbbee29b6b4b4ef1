#pragma once

#include <vector>

#include "drill/media.h"
#include "pictures/picture_renditions.h"

namespace zindrav {

// The pictures and sounds compiled into the program; the bytes live for the whole run.
Media built_in_media();
// Each built-in picture with its renditions for scaled screens, in picture_manifest's order.
std::vector<RenditionSet> built_in_renditions();

}  // namespace zindrav
