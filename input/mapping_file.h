#pragma once

#include <string>

namespace zindrav {

// Where a player's own controller mappings go, in SDL's gamecontrollerdb.txt format:
// $XDG_CONFIG_HOME/zindrav/gamecontrollerdb.txt, or ~/.config/zindrav/gamecontrollerdb.txt.
// Empty when neither variable is set.
std::string mapping_file_path();

}  // namespace zindrav
