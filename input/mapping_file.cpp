#include "input/mapping_file.h"

#include <cstdlib>

namespace zindrav {

std::string mapping_file_path() {
    constexpr const char* relative = "/zindrav/gamecontrollerdb.txt";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the XDG rules ask.
    if (config && config[0] == '/') return std::string(config) + relative;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config" + relative;
    return {};
}

}  // namespace zindrav
