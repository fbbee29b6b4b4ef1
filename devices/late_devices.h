#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // Closes as close() does with its default limit.
    ~LateDevices();
    LateDevices(const LateDevices&) = delete;
    LateDevices& operator=(const LateDevices&) = delete;

    // Starts loading, with the pads' presses going to deliver. Only the first call counts.
    void start(std::function<void(const KeyPress&)> deliver);
    // Never waits: dropped until the module is loaded.
    void play(ByteView wav);
    // Waits until the module is loaded, at most the limit (for tests); false when it is not.
    bool wait_until_loaded(std::chrono::milliseconds limit);

    // No press is delivered after this, and the pads are asked to stop; a module still loading
    // starts nothing. Never waits.
    void stop_pads();
    // Stops the pads and asks the sound to close, so that both go on while the window is torn
    // down. Never waits.
    void ask_to_close();
    // Asks as ask_to_close() does, and waits for every thread (the loading, the pads, the sound)
    // until the one deadline, however many are stuck in SDL. False when one did not finish; it
    // is then left to the end of the process.
    bool close(std::chrono::steady_clock::time_point deadline);
    bool close(std::chrono::milliseconds limit = std::chrono::milliseconds(200));

    // Where the program finds the module: beside its own binary, as it is installed.
    static std::string installed_module_path();

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_loader;
    std::once_flag m_started;
    bool m_closed = false;  // the owner's alone
};

}  // namespace zindrav
