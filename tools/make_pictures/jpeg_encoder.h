#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace zindrav::tools {

// libjpeg's default halves the colour's resolution both ways; full keeps it.
enum class ChromaSampling { halved, full };

// Encodes as baseline JFIF, 3 components, libjpeg's standard Huffman tables.
std::vector<std::uint8_t> encode_jpeg(const QImage& image, int quality,
                                      ChromaSampling chroma = ChromaSampling::halved);

}  // namespace zindrav::tools
