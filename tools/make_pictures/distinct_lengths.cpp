/*
 * Encodes images to JPEG in the order given, lowering the quality of a picture one step at a time
 * while its byte length equals that of an earlier one. Earlier pictures are never encoded again,
 * so the order decides which ones lose quality.
 */
#include "distinct_lengths.h"

#include <algorithm>
#include <optional>

#include "jpeg_encoder.h"

namespace zindrav::tools {

namespace {

constexpr int start_quality = 80;
constexpr int lowest_quality = 60;

bool length_taken(const std::vector<EncodedPicture>& earlier, std::size_t length) {
    return std::any_of(earlier.begin(), earlier.end(),
                       [length](const EncodedPicture& p) { return p.bytes.size() == length; });
}

std::optional<EncodedPicture> encode_unique(const QImage& image,
                                            const std::vector<EncodedPicture>& earlier) {
    // Both ends are included, which makes at most 21 tries. Each starts from the original image,
    // so losses do not add up.
    for (int quality = start_quality; quality >= lowest_quality; --quality) {
        EncodedPicture candidate{encode_jpeg(image, quality), quality};
        if (!length_taken(earlier, candidate.bytes.size())) return candidate;
    }
    return std::nullopt;
}

}  // namespace

DistinctResult encode_with_distinct_lengths(const std::vector<QImage>& images,
                                            const std::vector<std::string>& names) {
    DistinctResult result;
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::optional<EncodedPicture> encoded = encode_unique(images[i], result.pictures);
        // The result then still holds the pictures before this one, so `error` is what tells
        // success from failure. `names` needs an entry for every image.
        if (!encoded) {
            result.error = "no quality from " + std::to_string(start_quality) + " down to " +
                           std::to_string(lowest_quality) + " gives " + names[i] +
                           " a byte length different from the pictures before it";
            return result;
        }
        result.pictures.push_back(std::move(*encoded));
    }
    return result;
}

}  // namespace zindrav::tools
