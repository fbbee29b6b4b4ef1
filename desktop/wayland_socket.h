#pragma once

#include <optional>
#include <string>

namespace zindrav {

// What libwayland reads to find the compositor that a client connects to.
struct WaylandVariables {
    std::optional<std::string> socket = {};       // WAYLAND_SOCKET: a connection handed over
    std::optional<std::string> display = {};      // WAYLAND_DISPLAY: a name, or a path
    std::optional<std::string> runtime_dir = {};  // XDG_RUNTIME_DIR
};

WaylandVariables wayland_variables();

// The path of the compositor's socket that a probe of its own may connect to: WAYLAND_DISPLAY
// (or "wayland-0") under XDG_RUNTIME_DIR, or itself when absolute. Nothing where a connection is
// handed over, since it serves one client only and that is Qt, or where libwayland would find no
// path (it prints an error line then).
std::optional<std::string> probe_socket_path(const WaylandVariables& variables);

// Whether a compositor may be listening there: only a socket can answer.
bool is_socket(const std::string& path);

// Whether a Wayland display can be reached: a connection handed over, or a socket where
// libwayland looks.
bool wayland_display_may_be(const WaylandVariables& variables);

}  // namespace zindrav
