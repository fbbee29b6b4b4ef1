#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/bytes.h"

namespace zindrav {

// A scale, besides 1, that every built-in picture is drawn at for screens with that many device
// pixels to a logical one, and the assets' folder that holds those drawings.
struct RenditionScale {
    double ratio;
    std::string_view folder;
};

// Desktops offer 125 % to 200 % in quarter steps, and 250 % to 400 % on the densest screens.
// assets/CMakeLists.txt reads the folders from this text, so a row stays on one line.
// clang-format off
inline constexpr std::array rendition_scales{
    RenditionScale{1.25, "1.25x"},
    RenditionScale{1.5, "1.5x"},
    RenditionScale{1.75, "1.75x"},
    RenditionScale{2.0, "2x"},
    RenditionScale{2.5, "2.5x"},
    RenditionScale{3.0, "3x"},
    RenditionScale{4.0, "4x"},
};
// clang-format on
inline constexpr std::size_t rendition_count = rendition_scales.size();

// Ratios come from Qt as products of scale factors and screen densities: within this, 1.2499999
// is 1.25 and its rendition is drawn as it is.
inline constexpr double ratio_slack = 1e-3;

// One built-in picture: its own bytes, which the drill writes, reads back and judges, and its
// renditions, which are for drawing only. `drawn(i)` finds the one for rendition_scales[i] when it
// is first drawn: even finding one reads its pages, which a screen at 1 never needs.
struct RenditionSet {
    ByteView picture;
    std::function<ByteView(std::size_t)> drawn;
};

// The rendition that serves a screen of this ratio: the one at it or just above it, so that it is
// only ever scaled down, or the largest above them all. None at 1 or below, where the picture
// itself is drawn.
std::optional<std::size_t> rendition_for(double ratio);

// Which of the sets holds exactly these bytes as its picture.
std::optional<std::size_t> find_rendition_set(std::span<const RenditionSet> sets, ByteView bytes);

}  // namespace zindrav
