#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "devices/device_parts.h"

namespace zindrav {

// Starts SDL's pads only once there is a pad to read, so that a player without one never loads
// SDL: a thread of its own waits for a joystick or gamepad to be plugged in (or SDL to be in the
// process before it, or a joystick device to be named to SDL), then loads SDL's module and hands
// the pads over. A pad plugged in later is SDL's to find from then on.
class LatePads {
  public:
    explicit LatePads(DeviceSetup setup);
    ~LatePads();
    LatePads(const LatePads&) = delete;
    LatePads& operator=(const LatePads&) = delete;

    // Never waits; pads starting meanwhile are asked to stop once they are there.
    void ask_to_stop();
    // Waits for an asked stop until the deadline; false when the thread or the pads did not
    // finish, and they are then left to the end of the process.
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline);

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    bool m_stopped = true;  // the owner's alone
};

}  // namespace zindrav
