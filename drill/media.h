#pragma once

#include <array>
#include <vector>

#include "common/bytes.h"
#include "drill/picture_manifest.h"
#include "drill/sound_manifest.h"

namespace zindrav {

// Indexed by arrow code - 1: up, down, left, right.
inline constexpr int arrow_count = 4;

// The built-in pictures and sounds, read-only for the whole run. Whoever builds it keeps the
// bytes alive at least as long as the drill.
struct Media {
    std::array<ByteView, arrow_count> unlit_arrow{};  // unlit_arrow_pictures
    std::array<ByteView, arrow_count> lit_arrow{};    // lit_arrow_pictures
    ByteView blank;
    // Where the picture of a manifest row goes.
    ByteView& picture(PictureRole role);

    // In sound_manifest's order.
    std::array<ByteView, sound_count> sounds{};
    ByteView sound(SoundRole role) const { return sounds[sound_index(role)]; }
};

static_assert(unlit_arrow_pictures.size() == arrow_count &&
              lit_arrow_pictures.size() == arrow_count);

constexpr bool has_its_place(PictureRole role) {
    for (std::size_t a = 0; a < arrow_count; ++a)
        if (role == unlit_arrow_pictures[a] || role == lit_arrow_pictures[a]) return true;
    return role == PictureRole::blank;
}

constexpr bool every_picture_has_its_place() {
    for (const PictureRow& row : picture_manifest)
        if (!has_its_place(row.role)) return false;
    return true;
}
static_assert(every_picture_has_its_place(),
              "every row of picture_manifest has its place in Media");

inline ByteView& Media::picture(PictureRole role) {
    for (std::size_t a = 0; a < arrow_count; ++a) {
        if (role == unlit_arrow_pictures[a]) return unlit_arrow[a];
        if (role == lit_arrow_pictures[a]) return lit_arrow[a];
    }
    return blank;
}

// Every sound the drill plays, once each.
inline std::vector<ByteView> all_sounds(const Media& media) {
    std::vector<ByteView> sounds;
    for (const SoundRow& row : sound_manifest) sounds.push_back(media.sound(row.role));
    return sounds;
}

}  // namespace zindrav
