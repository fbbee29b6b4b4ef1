#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zindrav {

// A picture or a sound: a length and that many bytes.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace zindrav
