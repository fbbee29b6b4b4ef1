#pragma once

#include <string_view>

namespace zindrav {

// What carries the mixer's samples to the speakers: the sound servers' own libraries, or SDL's
// audio where neither server answers.
enum class SoundBackend { pipewire, pulseaudio, sdl };

constexpr std::string_view name_of(SoundBackend backend) {
    switch (backend) {
        case SoundBackend::pipewire:
            return "pipewire";
        case SoundBackend::pulseaudio:
            return "pulseaudio";
        case SoundBackend::sdl:
            return "sdl";
    }
    return "";
}

}  // namespace zindrav
