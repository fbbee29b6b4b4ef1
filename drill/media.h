#pragma once

#include <array>
#include <vector>

#include "common/bytes.h"
#include "drill/sound_manifest.h"

namespace zindrav {

// Indexed by arrow code - 1: up, down, left, right.
inline constexpr int arrow_count = 4;

// The built-in pictures and sounds, read-only for the whole run. Whoever builds it keeps the
// bytes alive at least as long as the drill.
struct Media {
    std::array<ByteView, arrow_count> unlit_arrow{};
    std::array<ByteView, arrow_count> lit_arrow{};
    ByteView blank;

    // In sound_manifest's order.
    std::array<ByteView, sound_count> sounds{};
    ByteView sound(SoundRole role) const { return sounds[sound_index(role)]; }
};

// Every sound the drill plays, once each.
inline std::vector<ByteView> all_sounds(const Media& media) {
    std::vector<ByteView> sounds;
    for (const SoundRow& row : sound_manifest) sounds.push_back(media.sound(row.role));
    return sounds;
}

}  // namespace zindrav
