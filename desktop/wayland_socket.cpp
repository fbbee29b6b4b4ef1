/*
 * Takes the environment into a struct first, then derives the socket path and the reachability
 * answer from that struct, touching the file system only to check the path.
 */
#include "desktop/wayland_socket.h"

#include <sys/stat.h>

#include <cstdlib>

namespace zindrav {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    // Unset gives nothing, while set but empty gives an empty string, so the "wayland-0" fallback
    // serves only the unset case.
    if (!value) return std::nullopt;
    return value;
}

}  // namespace

WaylandVariables wayland_variables() {
    return {.socket = variable("WAYLAND_SOCKET"),
            .display = variable("WAYLAND_DISPLAY"),
            .runtime_dir = variable("XDG_RUNTIME_DIR")};
}

std::optional<std::string> probe_socket_path(const WaylandVariables& variables) {
    if (variables.socket) return std::nullopt;
    const std::string name = variables.display.value_or("wayland-0");
    if (name.starts_with('/')) return name;
    // As libwayland: a relative name needs an absolute runtime folder.
    if (!variables.runtime_dir || !variables.runtime_dir->starts_with('/')) return std::nullopt;
    return *variables.runtime_dir + "/" + name;
}

bool is_socket(const std::string& path) {
    struct stat status = {};
    // stat follows symbolic links, so a link to a socket counts.
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool wayland_display_may_be(const WaylandVariables& variables) {
    // Checked first, since probe_socket_path gives nothing here too.
    if (variables.socket) return true;
    const auto path = probe_socket_path(variables);
    return path && is_socket(*path);
}

}  // namespace zindrav
