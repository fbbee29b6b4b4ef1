#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace zindrav::tools {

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
DistinctResult encode_with_distinct_lengths(const std::vector<QImage>& images,
                                            const std::vector<std::string>& names);

}  // namespace zindrav::tools
