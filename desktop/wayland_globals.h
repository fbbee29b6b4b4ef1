#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zindrav {

// The interface names the Wayland compositor that a client would reach (WAYLAND_DISPLAY) announces,
// read over a connection of its own that is closed again; nothing when there is no compositor.
std::optional<std::vector<std::string>> wayland_global_names();

}  // namespace zindrav
