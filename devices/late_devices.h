#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/key_press.h"
#include "common/worker_stop.h"
#include "devices/device_parts.h"

namespace zindrav {

// Loads the device module on a thread of its own once asked, and passes sounds to it once it is
// there. Until then, and for good when the module or SDL is missing, every sound is dropped and
// no pad is read: the game plays on in silence, and nothing is printed.
class LateDevices {
  public:
    // Names the sound stream to the sound server at once, while no other thread reads the
    // environment; the rest waits for start().
    LateDevices(std::string module_path, DeviceSetup setup);
    // Stops as stop() does with its default limit.
    ~LateDevices();
    LateDevices(const LateDevices&) = delete;
    LateDevices& operator=(const LateDevices&) = delete;

    // Starts loading, with the pads' presses going to deliver. Only the first call counts.
    void start(KeyHandler deliver);
    // Never waits: dropped until the module is loaded.
    void play(ByteView wav);
    // Waits until the module is loaded, at most the limit (for tests); false when it is not.
    bool wait_until_loaded(std::chrono::milliseconds limit);

    // No press is delivered after this, whether the pads were started yet or not; the pads and
    // the sound are asked to stop, so that both go on while the window is torn down, and a module
    // still loading starts nothing. Never waits.
    void ask_to_stop();
    // Waits for an asked stop of every thread (the loading, the pads, the sound) until the one
    // deadline, however many are stuck in SDL. False when one did not finish; it is then left to
    // the end of the process. Called again, says what was found first.
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline);
    // Both, with the deadline the limit from now.
    bool stop(std::chrono::milliseconds limit = stop_limit);

    // Where the program finds the module: beside its own binary, as it is installed.
    static std::string installed_module_path();

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_loader;
    std::once_flag m_started;
    bool m_parts_stopped = true;  // the owner's alone
};

}  // namespace zindrav
