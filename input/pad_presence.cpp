#include "input/pad_presence.h"

namespace zindrav {

bool pad_plugged_in(const std::filesystem::path&) { return false; }

}  // namespace zindrav
