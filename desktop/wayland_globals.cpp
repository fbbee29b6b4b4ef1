#include "desktop/wayland_globals.h"

#include <wayland-client.h>

#include <memory>

namespace zindrav {

namespace {

void add_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}

void remove_global(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener = {add_global, remove_global};

}  // namespace

std::optional<std::vector<std::string>> wayland_global_names(const std::string& socket_path) {
    // An absolute name is taken as the path itself.
    const std::unique_ptr<wl_display, void (*)(wl_display*)> display(
        wl_display_connect(socket_path.c_str()), wl_display_disconnect);
    if (!display) return std::nullopt;
    const std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(
        wl_display_get_registry(display.get()), wl_registry_destroy);
    std::vector<std::string> names;
    wl_registry_add_listener(registry.get(), &registry_listener, &names);
    // The globals are announced in answer to the registry request: one round trip has them all.
    if (wl_display_roundtrip(display.get()) < 0) return std::nullopt;
    return names;
}

}  // namespace zindrav
