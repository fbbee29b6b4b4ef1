#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

// Encodes as baseline JFIF, 3 components, libjpeg's standard Huffman tables.
std::vector<std::uint8_t> encodeJpeg(const QImage& image, int quality);
