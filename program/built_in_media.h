#pragma once

#include "drill/media.h"

namespace zindrav {

// The pictures and sounds compiled into the program; the bytes live for the whole run.
Media built_in_media();

}  // namespace zindrav
