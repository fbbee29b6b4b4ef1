#include "late_devices.h"

#include <filesystem>

#include <dlfcn.h>

#include "stream_identity.h"

namespace zindrav {

LateDevices::LateDevices(std::string module_path, DeviceSetup setup)
    : m_module_path(std::move(module_path)), m_setup(std::move(setup)) {
    set_stream_environment({.app_name = m_setup.app_name,
                            .icon_name = m_setup.icon_name,
                            .stream_name = m_setup.stream_name,
                            .role = m_setup.role});
}

LateDevices::~LateDevices() { close_sound(); }

void LateDevices::start(std::function<void(const KeyPress&)> deliver) {
    std::call_once(m_started, [&] {
        m_setup.deliver = std::move(deliver);
        m_loader = std::thread([this] { load(); });
    });
}

void LateDevices::load() {
    DeviceParts* parts = nullptr;
    // Kept loaded to the end of the process: a stalled sound server may hold SDL's threads.
    if (void* module = dlopen(m_module_path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (auto start =
                reinterpret_cast<StartDeviceParts>(dlsym(module, start_device_parts_symbol)))
            parts = start(m_setup);
    }
    m_parts.store(parts, std::memory_order_release);
    {
        const std::lock_guard lock(m_loaded_mutex);
        m_loading_over = true;
    }
    m_loaded.notify_all();
}

void LateDevices::play(ByteView wav) {
    if (DeviceParts* parts = m_parts.load(std::memory_order_acquire)) parts->play(wav);
}

bool LateDevices::wait_until_loaded(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_loaded_mutex);
    m_loaded.wait_for(lock, limit, [this] { return m_loading_over; });
    return m_parts.load(std::memory_order_acquire) != nullptr;
}

// Loading takes as long as reading the libraries from disk; it never waits on another process.
void LateDevices::wait_for_loading() {
    if (m_loader.joinable()) m_loader.join();
}

bool LateDevices::stop_pads(std::chrono::milliseconds limit) {
    wait_for_loading();
    DeviceParts* parts = m_parts.load(std::memory_order_acquire);
    if (!parts || m_pads_stopped) return true;
    m_pads_stopped = true;
    return parts->stop_pads(limit);
}

bool LateDevices::close_sound(std::chrono::milliseconds limit) {
    stop_pads();
    DeviceParts* parts = m_parts.load(std::memory_order_acquire);
    if (!parts || m_sound_closed) return m_let_go;
    m_sound_closed = true;
    m_let_go = parts->close_sound(limit);
    if (m_let_go) {
        m_parts.store(nullptr, std::memory_order_release);
        delete parts;
    }
    return m_let_go;
}

std::string LateDevices::installed_module_path() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / ZINDRAV_DEVICES_FROM_BINARY).lexically_normal().string();
}

}  // namespace zindrav
