#include "devices/backend_modules.h"

#include <array>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>

#include "devices/backend_entries.h"

namespace zindrav {

namespace {

// The folder of the module this code is in: the backends' modules sit beside it.
std::filesystem::path own_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&own_folder), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

struct LoadedModule {
    std::once_flag loaded;
    void* handle = nullptr;
};

// One for each backend; SDL comes last.
std::array<LoadedModule, static_cast<std::size_t>(SoundBackend::sdl) + 1> g_modules;

LoadedModule& module_of(SoundBackend backend) {
    return g_modules.at(static_cast<std::size_t>(backend));
}

}  // namespace

void* backend_entry(SoundBackend backend, const char* symbol) {
    LoadedModule& module = module_of(backend);
    // Kept loaded: a stalled server may hold the backend's threads to the end of the process.
    std::call_once(module.loaded, [&module, backend] {
        const auto path = own_folder() / backend_module_file(backend);
        module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    });
    return module.handle ? dlsym(module.handle, symbol) : nullptr;
}

}  // namespace zindrav
