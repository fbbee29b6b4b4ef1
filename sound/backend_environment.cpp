#include "sound/backend_environment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace zindrav {

bool named_sound_server_missing() {
    const char* server = std::getenv("PULSE_SERVER");
    if (!server) return false;
    const std::string_view given(server);
    // Only a local socket can be looked for without waiting on anything.
    if (!given.starts_with("unix:")) return false;
    const std::string socket(given.substr(5));
    struct stat info = {};
    return stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode);
}

bool sdl_driver_named() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && *driver;
}

}  // namespace zindrav
