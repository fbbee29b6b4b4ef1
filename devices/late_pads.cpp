#include "devices/late_pads.h"

#include <cstdlib>
#include <utility>

#include <dlfcn.h>

#include "common/sdl_setup.h"
#include "common/worker_stop.h"
#include "devices/backend_entries.h"
#include "devices/backend_modules.h"
#include "input/pad_arrival_watch.h"
#include "input/pad_presence.h"
#include "input/stop_signal.h"

namespace zindrav {

namespace {

using namespace std::chrono_literals;

// A device node comes before udev has given it its permissions; SDL opens it only once.
constexpr auto settle_time = 500ms;
// Looked at again at this pace too, for a machine without inotify or /dev/input.
constexpr auto recheck_pace = 2s;

bool sdl_in_process() {
    void* sdl = dlopen(sdl_library, RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl) return false;
    dlclose(sdl);
    return true;
}

bool joystick_named_to_sdl() {
    const char* named = std::getenv("SDL_JOYSTICK_DEVICE");
    return named && *named;
}

}  // namespace

struct LatePads::Shared {
    explicit Shared(DeviceSetup s) : setup(std::move(s)), sdl_before(sdl_in_process()) {}

    void run();
    PadParts* start_pads() const;

    const DeviceSetup setup;
    // SDL brought into the process by someone else before the devices (the tests' and the
    // benchmarks' virtual pads live there), not SDL that the sound loads later for itself: so
    // looked at before the sound starts.
    const bool sdl_before;
    StopSignal signal;
    WorkerStop stop;
    PadParts* pads = nullptr;  // under the stop's mutex
};

void LatePads::Shared::run() {
    // Watching before the first look, so that a pad plugged in between is not missed.
    PadArrivalWatch watch;
    PadParts* started_pads = nullptr;
    while (!stop.stop_requested()) {
        if (sdl_before || joystick_named_to_sdl() || pad_plugged_in()) {
            started_pads = start_pads();
            break;
        }
        if (watch.wait(signal.fd(), recheck_pace) == PadArrivalWatch::Wake::node)
            stop.wait_for_stop(settle_time);
    }
    stop.mark_finished([this, started_pads](bool stop_asked) {
        if (started_pads && stop_asked) started_pads->ask_to_stop();
        pads = started_pads;
    });
}

PadParts* LatePads::Shared::start_pads() const {
    const auto start = backend_entry_as<StartPadsEntry>(SoundBackend::sdl, start_pads_symbol);
    return start ? start(setup) : nullptr;
}

LatePads::LatePads(DeviceSetup setup) : m_shared(std::make_shared<Shared>(std::move(setup))) {
    m_thread = std::thread([shared = m_shared] { shared->run(); });
}

LatePads::~LatePads() {
    ask_to_stop();
    wait_until_stopped(std::chrono::steady_clock::now() + stop_limit);
}

void LatePads::ask_to_stop() {
    Shared& shared = *m_shared;
    shared.stop.ask([&shared] {
        if (shared.pads) shared.pads->ask_to_stop();
    });
    shared.signal.notify_all();
}

bool LatePads::wait_until_stopped(std::chrono::steady_clock::time_point deadline) {
    Shared& shared = *m_shared;
    if (!shared.stop.finish(m_thread, deadline)) return false;
    PadParts* pads = shared.stop.locked([&shared] { return std::exchange(shared.pads, nullptr); });
    if (pads) {
        m_stopped = pads->wait_until_stopped(deadline);
        // A thread still stuck in SDL owns a share of all it uses.
        delete pads;
    }
    return m_stopped;
}

}  // namespace zindrav
