#pragma once

#include <chrono>
#include <string>

#include "devices/device_parts.h"
#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"
#include "sound/sound_backend.h"

namespace zindrav {

// Each sound backend lives in a module of its own beside the device module, loaded the first time
// it is tried, so that a player loads only the library of the server in use. SDL's module carries
// the pads too.

// Opens the module's sink: see open_sink().
using OpenSinkEntry = SinkOpening<AudioSink> (*)(const SinkRequest& request, DeviceFeed& feed,
                                                 const SinkOpeningWait& wait);
inline constexpr const char* open_sink_symbol = "zindrav_open_sink";

// The pads, started on a thread of their own.
class PadParts {
  public:
    virtual ~PadParts() = default;
    // Never waits.
    virtual void ask_to_stop() = 0;
    // False when the thread did not finish by the deadline; it is then left to the end of the
    // process.
    virtual bool wait_until_stopped(std::chrono::steady_clock::time_point deadline) = 0;
};
// SDL's module only: starts the pads, their presses going to the setup's gate.
using StartPadsEntry = PadParts* (*)(const DeviceSetup& setup);
inline constexpr const char* start_pads_symbol = "zindrav_start_pads";

// The file of a backend's module: "zindrav_pipewire.so" and so on.
inline std::string backend_module_file(SoundBackend backend) {
    return "zindrav_" + std::string(name_of(backend)) + ".so";
}

}  // namespace zindrav
