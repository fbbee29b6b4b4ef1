#include "desktop/decoration_choice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "desktop/wayland_globals.h"
#include "desktop/wayland_socket.h"

namespace zindrav {

namespace {

constexpr const char* decoration_variable = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt takes the last -platform (or --platform) argument.
std::string platform_argument(int argc, char** argv) {
    std::string name;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            name = argv[++i];
    }
    return name;
}

}  // namespace

PlatformRequest platform_request(int argc, char** argv) {
    return {.argument = platform_argument(argc, argv), .variable = variable("QT_QPA_PLATFORM")};
}

bool may_choose_wayland(const PlatformRequest& request) {
    // A list names platforms to try in turn; any of them may be the one that works.
    const auto names_wayland = [](const std::string& names) {
        return names.find("wayland") != std::string::npos;
    };
    if (!request.argument.empty()) return names_wayland(request.argument);
    if (!request.variable.empty()) return names_wayland(request.variable);
    return true;
}

bool offers_server_side_decorations(const std::vector<std::string>& globals) {
    return std::find(globals.begin(), globals.end(), "zxdg_decoration_manager_v1") != globals.end();
}

bool take_over_title_bar(int argc, char** argv) {
    if (std::getenv(decoration_variable)) return false;
    if (!may_choose_wayland(platform_request(argc, argv))) return false;
    // Only a socket can answer: elsewhere (an X11 session, su or ssh without a runtime folder)
    // nothing is connected to, and nothing printed.
    const auto socket = probe_socket_path(wayland_variables());
    if (!socket || !is_socket(*socket)) return false;
    const auto globals = wayland_global_names(*socket);
    if (!globals || offers_server_side_decorations(*globals)) return false;
    // Only Qt's Wayland platform reads it, so it is harmless should Qt pick another.
    setenv(decoration_variable, "1", 1);
    return true;
}

}  // namespace zindrav
