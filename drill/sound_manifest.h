#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zindrav {

// What the drill plays a sound for. Each role is one row of sound_manifest, in this order; `count`
// is no role but their number, so that a role without a row does not compile.
enum class SoundRole { hit, error, poor, streak1, streak2, streak3, streak4, streak5, count };

struct SoundRow {
    SoundRole role;
    std::string_view file_name;  // in the assets' sounds folder
};

// Every built-in sound, in the order the sound output converts them at start. The resources, the
// sound-making tool and the asset tests all read this table; assets/CMakeLists.txt reads the file
// names from its text, so a row stays on one line.
// clang-format off
inline constexpr std::array sound_manifest{
    SoundRow{SoundRole::hit, "hit.wav"},
    SoundRow{SoundRole::error, "error.wav"},
    SoundRow{SoundRole::poor, "poor.wav"},
    SoundRow{SoundRole::streak1, "streak1.wav"},
    SoundRow{SoundRole::streak2, "streak2.wav"},
    SoundRow{SoundRole::streak3, "streak3.wav"},
    SoundRow{SoundRole::streak4, "streak4.wav"},
    SoundRow{SoundRole::streak5, "streak5.wav"},
};
// clang-format on
inline constexpr std::size_t sound_count = sound_manifest.size();

constexpr std::size_t sound_index(SoundRole role) { return static_cast<std::size_t>(role); }

constexpr bool rows_in_role_order() {
    for (std::size_t i = 0; i < sound_count; ++i)
        if (sound_index(sound_manifest[i].role) != i) return false;
    return true;
}
static_assert(rows_in_role_order() && sound_count == sound_index(SoundRole::count),
              "sound_manifest lists each role once, in SoundRole's order");

// The sound for a streak of one, two, ...; a longer streak plays the last.
inline constexpr std::array streak_sounds{SoundRole::streak1, SoundRole::streak2,
                                          SoundRole::streak3, SoundRole::streak4,
                                          SoundRole::streak5};

}  // namespace zindrav
