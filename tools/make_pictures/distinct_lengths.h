#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

struct EncodedPicture {
    std::vector<std::uint8_t> bytes;
    int quality;
};

struct DistinctResult {
    std::vector<EncodedPicture> pictures;
    std::string error;  // empty on success
};

// The game tells pictures apart by file length alone, so no two may match.
// A colliding picture steps its quality down until its length is unique.
DistinctResult encodeWithDistinctLengths(const std::vector<QImage>& images,
                                         const std::vector<std::string>& names);
