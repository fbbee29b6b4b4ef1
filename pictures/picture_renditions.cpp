/*
 * Picks the scaled drawing that suits a screen's ratio, and finds a picture's set by its contents.
 */
#include "pictures/picture_renditions.h"

#include <algorithm>

namespace zindrav {

std::optional<std::size_t> rendition_for(double ratio) {
    // Written as a negation so that a NaN ratio gives nothing too.
    if (!(ratio > 1.0 + ratio_slack)) return std::nullopt;
    // The scales ascend, so the first that suffices is the smallest: 1.6 gives 1.75, index 2.
    for (std::size_t i = 0; i < rendition_count; ++i)
        if (rendition_scales[i].ratio >= ratio - ratio_slack) return i;
    return rendition_count - 1;
}

std::optional<std::size_t> find_rendition_set(std::span<const RenditionSet> sets, ByteView bytes) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const ByteView picture = sets[i].picture;
        if (std::equal(picture.begin(), picture.end(), bytes.begin(), bytes.end())) return i;
    }
    return std::nullopt;
}

}  // namespace zindrav
