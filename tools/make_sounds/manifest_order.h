#pragma once

#include <vector>

#include "sounds.h"

namespace zindrav::tools {

// The made sounds in the order of the game's sound manifest, one for each of its rows. Throws
// std::runtime_error naming every row without a recipe and every recipe without a row.
std::vector<Sound> in_manifest_order(const std::vector<Sound>& made);

}  // namespace zindrav::tools
