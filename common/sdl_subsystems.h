#pragma once

#include <mutex>

namespace zindrav {

// SDL_InitSubSystem and SDL_QuitSubSystem are not thread-safe: the sound and the pads start and
// stop theirs on threads of their own, and both share SDL's event subsystem; SDL_SetHint is not
// either. Held around every such call made once other threads may use SDL.
inline std::mutex& sdl_subsystem_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace zindrav
