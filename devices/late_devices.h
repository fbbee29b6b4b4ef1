#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device_parts.h"

namespace zindrav {

// Loads the device module on a thread of its own once asked, and passes sounds to it once it is
// there. Until then, and for good when the module or SDL is missing, every sound is dropped and
// no pad is read: the game plays on in silence, and nothing is printed.
class LateDevices {
  public:
    // Names the sound stream to the sound server at once, while no other thread reads the
    // environment; the rest waits for start().
    LateDevices(std::string module_path, DeviceSetup setup);
    // Stops as stop_pads() and close_sound() do with their default limits.
    ~LateDevices();
    LateDevices(const LateDevices&) = delete;
    LateDevices& operator=(const LateDevices&) = delete;

    // Starts loading, with the pads' presses going to deliver. Only the first call counts.
    void start(std::function<void(const KeyPress&)> deliver);
    // Never waits: dropped until the module is loaded.
    void play(ByteView wav);
    // Waits until the module is loaded, at most the limit (for tests); false when it is not.
    bool wait_until_loaded(std::chrono::milliseconds limit);

    // Waits for the loading to end, then stops the pads; false when they did not stop in time.
    bool stop_pads(std::chrono::milliseconds limit = std::chrono::milliseconds(200));
    // Stops the pads, then the sound; false when SDL did not let go of the device in time, and
    // the parts are then left to the end of the process.
    bool close_sound(std::chrono::milliseconds limit = std::chrono::milliseconds(300));

    // Where the program finds the module: beside its own binary, as it is installed.
    static std::string installed_module_path();

  private:
    void load();
    void wait_for_loading();

    const std::string m_module_path;
    DeviceSetup m_setup;
    std::thread m_loader;
    std::once_flag m_started;
    std::atomic<DeviceParts*> m_parts{nullptr};
    std::mutex m_loaded_mutex;
    bool m_loading_over = false;
    std::condition_variable m_loaded;
    bool m_pads_stopped = false;
    bool m_sound_closed = false;
    bool m_let_go = true;
};

}  // namespace zindrav
