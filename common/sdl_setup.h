#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zindrav {

// SDL 2's library, for those who load it only when it is needed.
inline constexpr const char* sdl_library = "libSDL2-2.0.so.0";

struct SdlHint {
    const char* name;
    std::string value;  // an empty value is left to SDL
};

// The controller mappings SDL would read from the environment by itself, at any size and from
// whatever the file variable names (a named pipe blocks its start for good); prepare_sdl() takes
// them from SDL, and the pads add what is fit.
struct MappingVariables {
    std::string mappings;  // SDL_GAMECONTROLLERCONFIG
    std::string file;      // SDL_GAMECONTROLLERCONFIG_FILE
};

// SDL's hints, its event subsystem and its count of subsystem users are not safe to change while
// another thread uses SDL, and the sound's and the pads' threads each start a subsystem that may
// wait on a server or a device, so no lock can be held around those starts. Everything shared is
// therefore done here, once per process, on the calling thread, before either thread starts: the
// given hints with the program's own, the mapping variables taken from SDL, and the event
// subsystem started and held to the end of the process. Only the first call counts.
void prepare_sdl(const std::vector<SdlHint>& hints = {});

// What the environment held before prepare_sdl() took the variables from SDL.
const MappingVariables& mapping_variables();

}  // namespace zindrav
