#pragma once

#include <array>
#include <vector>

#include "common/bytes.h"

namespace zindrav {

// Indexed by arrow code - 1: up, down, left, right.
inline constexpr int arrow_count = 4;
inline constexpr int streak_sound_count = 5;

// The built-in pictures and sounds, read-only for the whole run. Whoever builds it keeps the
// bytes alive at least as long as the drill.
struct Media {
    std::array<ByteView, arrow_count> unlit_arrow{};
    std::array<ByteView, arrow_count> lit_arrow{};
    ByteView blank;

    ByteView hit_sound;
    ByteView error_sound;
    ByteView poor_sound;
    std::array<ByteView, streak_sound_count> streak_sound{};
};

// Every sound the drill plays, once each.
inline std::vector<ByteView> all_sounds(const Media& media) {
    std::vector<ByteView> sounds = {media.hit_sound, media.error_sound, media.poor_sound};
    sounds.insert(sounds.end(), media.streak_sound.begin(), media.streak_sound.end());
    return sounds;
}

}  // namespace zindrav
