#include "distinct_lengths.h"

#include <algorithm>
#include <optional>

#include "jpeg_encoder.h"

namespace {

constexpr int startQuality = 80;
constexpr int lowestQuality = 60;

bool lengthTaken(const std::vector<EncodedPicture>& earlier, std::size_t length) {
    return std::any_of(earlier.begin(), earlier.end(),
                       [length](const EncodedPicture& p) { return p.bytes.size() == length; });
}

std::optional<EncodedPicture> encodeUnique(const QImage& image,
                                           const std::vector<EncodedPicture>& earlier) {
    for (int quality = startQuality; quality >= lowestQuality; --quality) {
        EncodedPicture candidate{encodeJpeg(image, quality), quality};
        if (!lengthTaken(earlier, candidate.bytes.size())) return candidate;
    }
    return std::nullopt;
}

}  // namespace

DistinctResult encodeWithDistinctLengths(const std::vector<QImage>& images,
                                         const std::vector<std::string>& names) {
    DistinctResult result;
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::optional<EncodedPicture> encoded = encodeUnique(images[i], result.pictures);
        if (!encoded) {
            result.error = "no quality from " + std::to_string(startQuality) + " down to " +
                           std::to_string(lowestQuality) + " gives " + names[i] +
                           " a byte length different from the pictures before it";
            return result;
        }
        result.pictures.push_back(std::move(*encoded));
    }
    return result;
}
