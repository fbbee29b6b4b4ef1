#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zindrav {

// The interface names the Wayland compositor listening on the socket at that path announces, read
// over a connection of its own that is closed again; nothing when no compositor answers.
std::optional<std::vector<std::string>> wayland_global_names(const std::string& socket_path);

}  // namespace zindrav
