#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace zindrav::tools {

// Encodes as baseline JFIF, 3 components, libjpeg's standard Huffman tables.
std::vector<std::uint8_t> encode_jpeg(const QImage& image, int quality);

}  // namespace zindrav::tools
