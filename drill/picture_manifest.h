#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zindrav {

// What the window shows a picture for. Each role is one row of picture_manifest, in this order;
// `count` is no role but their number, so that a role without a row does not compile.
enum class PictureRole {
    up_unlit,
    down_unlit,
    left_unlit,
    right_unlit,
    up_lit,
    down_lit,
    left_lit,
    right_lit,
    blank,
    count
};

struct PictureRow {
    PictureRole role;
    std::string_view file_name;  // in the assets' pictures folder
};

// Every built-in picture. The resources, the picture-making tool and the asset tests all read
// this table; assets/CMakeLists.txt reads the file names from its text, so a row stays on one
// line.
// clang-format off
inline constexpr std::array picture_manifest{
    PictureRow{PictureRole::up_unlit, "up_unlit.jpg"},
    PictureRow{PictureRole::down_unlit, "down_unlit.jpg"},
    PictureRow{PictureRole::left_unlit, "left_unlit.jpg"},
    PictureRow{PictureRole::right_unlit, "right_unlit.jpg"},
    PictureRow{PictureRole::up_lit, "up_lit.jpg"},
    PictureRow{PictureRole::down_lit, "down_lit.jpg"},
    PictureRow{PictureRole::left_lit, "left_lit.jpg"},
    PictureRow{PictureRole::right_lit, "right_lit.jpg"},
    PictureRow{PictureRole::blank, "blank.jpg"},
};
// clang-format on
inline constexpr std::size_t picture_count = picture_manifest.size();

constexpr std::size_t picture_index(PictureRole role) { return static_cast<std::size_t>(role); }

constexpr bool picture_rows_in_role_order() {
    for (std::size_t i = 0; i < picture_count; ++i)
        if (picture_index(picture_manifest[i].role) != i) return false;
    return true;
}
static_assert(picture_rows_in_role_order() && picture_count == picture_index(PictureRole::count),
              "picture_manifest lists each role once, in PictureRole's order");

// The pictures of each arrow, by arrow code - 1: up, down, left, right.
inline constexpr std::array unlit_arrow_pictures{PictureRole::up_unlit, PictureRole::down_unlit,
                                                 PictureRole::left_unlit, PictureRole::right_unlit};
inline constexpr std::array lit_arrow_pictures{PictureRole::up_lit, PictureRole::down_lit,
                                               PictureRole::left_lit, PictureRole::right_lit};

constexpr std::string_view picture_file(PictureRole role) {
    return picture_manifest[picture_index(role)].file_name;
}

}  // namespace zindrav
