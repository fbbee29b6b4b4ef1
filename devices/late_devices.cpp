#include "devices/late_devices.h"

#include <atomic>
#include <filesystem>

#include <dlfcn.h>

#include "sound/stream_identity.h"

namespace zindrav {

// Everything the loader touches; it holds a share, so that a loading stuck in SDL's set-up (a
// stalled session bus, say) may outlive the devices.
struct LateDevices::Shared {
    Shared(std::string path, DeviceSetup s) : module_path(std::move(path)), setup(std::move(s)) {}

    void load();

    const std::string module_path;
    DeviceSetup setup;
    std::atomic<DeviceParts*> parts{nullptr};
    // The loading is the worker; the parts are handed over in its last step.
    WorkerStop stop;
};

void LateDevices::Shared::load() {
    // Kept loaded to the end of the process: a stalled sound server may hold SDL's threads.
    void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto start =
        module ? reinterpret_cast<StartDeviceParts>(dlsym(module, start_device_parts_symbol))
               : nullptr;
    // Starting the parts may wait in SDL's set-up, so no lock is held; a stop asked meanwhile is
    // handed on once they are there. The gate is closed by then already.
    DeviceParts* started = start && !stop.stop_requested() ? start(setup) : nullptr;
    stop.mark_finished([this, started](bool stop_asked) {
        if (started && stop_asked) started->ask_to_stop();
        parts.store(started, std::memory_order_release);
    });
}

LateDevices::LateDevices(std::string module_path, DeviceSetup setup)
    : m_shared(std::make_shared<Shared>(std::move(module_path), std::move(setup))) {
    set_stream_environment(m_shared->setup.identity);
}

LateDevices::~LateDevices() { stop(); }

void LateDevices::start(KeyHandler deliver) {
    std::call_once(m_started, [&] {
        m_shared->setup.presses = std::make_shared<PressGate>(std::move(deliver));
        m_loader = std::thread([shared = m_shared] { shared->load(); });
    });
}

void LateDevices::play(ByteView wav) {
    if (DeviceParts* parts = m_shared->parts.load(std::memory_order_acquire)) parts->play(wav);
}

bool LateDevices::wait_until_loaded(std::chrono::milliseconds limit) {
    m_shared->stop.wait_for_change(limit, [] { return false; });
    return m_shared->parts.load(std::memory_order_acquire) != nullptr;
}

void LateDevices::ask_to_stop() {
    Shared& shared = *m_shared;
    // Written before the loader started, and never again.
    if (shared.setup.presses) shared.setup.presses->close();
    shared.stop.ask([&shared] {
        if (DeviceParts* parts = shared.parts.load(std::memory_order_acquire)) parts->ask_to_stop();
    });
}

bool LateDevices::wait_until_stopped(std::chrono::steady_clock::time_point deadline) {
    Shared& shared = *m_shared;
    // Loading reads the libraries from disk and starts SDL's event subsystem, which may wait on
    // the session bus: it shares the deadline too.
    if (!shared.stop.finish(m_loader, deadline)) return false;
    if (DeviceParts* parts = shared.parts.exchange(nullptr, std::memory_order_acq_rel)) {
        m_parts_stopped = parts->wait_until_stopped(deadline);
        // A thread still stuck in SDL owns a share of all it uses, so the parts can go either way.
        delete parts;
    }
    return m_parts_stopped;
}

bool LateDevices::stop(std::chrono::milliseconds limit) {
    ask_to_stop();
    return wait_until_stopped(std::chrono::steady_clock::now() + limit);
}

std::string LateDevices::installed_module_path() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / ZINDRAV_DEVICES_FROM_BINARY).lexically_normal().string();
}

}  // namespace zindrav
