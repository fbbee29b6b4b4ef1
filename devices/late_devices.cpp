#include "devices/late_devices.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>

#include <dlfcn.h>

#include "common/worker_stop.h"
#include "sound/stream_identity.h"

namespace zindrav {

// Lets presses through to the program until closed; once close() returns, none is being delivered
// and none will be, whether the pads were started yet or not.
class DeliveryGate {
  public:
    void deliver(const std::function<void(const KeyPress&)>& to, const KeyPress& press) {
        const std::lock_guard lock(m_mutex);
        if (m_open && to) to(press);
    }
    void close() {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }

  private:
    std::mutex m_mutex;
    bool m_open = true;
};

// Everything the loader touches; it holds a share, so that a loading stuck in SDL's set-up (a
// stalled session bus, say) may outlive the devices.
struct LateDevices::Shared {
    Shared(std::string path, DeviceSetup s) : module_path(std::move(path)), setup(std::move(s)) {}

    void load();
    bool stop_asked();

    const std::string module_path;
    DeviceSetup setup;
    const std::shared_ptr<DeliveryGate> gate = std::make_shared<DeliveryGate>();
    std::atomic<DeviceParts*> parts{nullptr};

    std::mutex state_mutex;
    std::condition_variable changed;  // the loading is over
    bool finished = false;            // the loading is over
    bool pads_stopped = false;        // no parts are started after this
    bool sound_closed = false;
    bool let_go = true;
};

bool LateDevices::Shared::stop_asked() {
    const std::lock_guard lock(state_mutex);
    return pads_stopped;
}

void LateDevices::Shared::load() {
    // Kept loaded to the end of the process: a stalled sound server may hold SDL's threads.
    void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto start =
        module ? reinterpret_cast<StartDeviceParts>(dlsym(module, start_device_parts_symbol))
               : nullptr;
    // Starting the parts may wait in SDL's set-up, so no lock is held; a stop asked meanwhile is
    // handed on once they are there.
    DeviceParts* started = start && !stop_asked() ? start(setup) : nullptr;
    {
        const std::lock_guard lock(state_mutex);
        if (started && pads_stopped) started->stop_pads();
        if (started && sound_closed) started->close_sound();
        parts.store(started, std::memory_order_release);
        finished = true;
    }
    changed.notify_all();
}

LateDevices::LateDevices(std::string module_path, DeviceSetup setup)
    : m_shared(std::make_shared<Shared>(std::move(module_path), std::move(setup))) {
    const DeviceSetup& s = m_shared->setup;
    set_stream_environment({.app_name = s.app_name,
                            .icon_name = s.icon_name,
                            .stream_name = s.stream_name,
                            .role = s.role});
}

LateDevices::~LateDevices() { close(); }

void LateDevices::start(std::function<void(const KeyPress&)> deliver) {
    std::call_once(m_started, [&] {
        m_shared->setup.deliver = [gate = m_shared->gate, to = std::move(deliver)](
                                      const KeyPress& press) { gate->deliver(to, press); };
        m_loader = std::thread([shared = m_shared] { shared->load(); });
    });
}

void LateDevices::play(ByteView wav) {
    if (DeviceParts* parts = m_shared->parts.load(std::memory_order_acquire)) parts->play(wav);
}

bool LateDevices::wait_until_loaded(std::chrono::milliseconds limit) {
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.state_mutex);
    shared.changed.wait_for(lock, limit, [&shared] { return shared.finished; });
    return shared.parts.load(std::memory_order_acquire) != nullptr;
}

void LateDevices::stop_pads() {
    Shared& shared = *m_shared;
    shared.gate->close();
    const std::lock_guard lock(shared.state_mutex);
    if (shared.pads_stopped) return;
    shared.pads_stopped = true;
    if (DeviceParts* parts = shared.parts.load(std::memory_order_acquire)) parts->stop_pads();
}

void LateDevices::ask_to_close() {
    stop_pads();
    Shared& shared = *m_shared;
    const std::lock_guard lock(shared.state_mutex);
    if (shared.sound_closed) return;
    shared.sound_closed = true;
    if (DeviceParts* parts = shared.parts.load(std::memory_order_acquire)) parts->close_sound();
}

bool LateDevices::close(std::chrono::steady_clock::time_point deadline) {
    ask_to_close();
    Shared& shared = *m_shared;
    if (m_closed) return shared.let_go;
    m_closed = true;
    // Loading reads the libraries from disk and starts SDL's event subsystem, which may wait on
    // the session bus: it shares the deadline too.
    if (m_loader.joinable() && !finish_worker(m_loader, shared, deadline)) {
        shared.let_go = false;
        return false;
    }
    DeviceParts* parts = shared.parts.load(std::memory_order_acquire);
    if (!parts) return true;
    shared.let_go = parts->wait_until_stopped(deadline);
    // A thread still stuck in SDL owns a share of all it uses, so the parts can go either way.
    shared.parts.store(nullptr, std::memory_order_release);
    delete parts;
    return shared.let_go;
}

bool LateDevices::close(std::chrono::milliseconds limit) {
    return close(std::chrono::steady_clock::now() + limit);
}

std::string LateDevices::installed_module_path() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / ZINDRAV_DEVICES_FROM_BINARY).lexically_normal().string();
}

}  // namespace zindrav
