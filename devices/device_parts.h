#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/press_gate.h"
#include "sound/stream_identity.h"

namespace zindrav {

// What the sound output and the pads need from the program that loads them.
struct DeviceSetup {
    // Converted once, so that playing them costs no conversion; they must outlive the parts.
    std::vector<ByteView> sounds;
    // The rate the sound device is asked for, and its buffer.
    int sound_rate = 44100;
    int buffer_frames = 512;
    StreamIdentity identity;
    // Where a pad's presses go, on the pads' thread, until the gate closes.
    std::shared_ptr<PressGate> presses;
    // Extra pad mappings in SDL's gamecontrollerdb.txt format; skipped when missing.
    std::string pad_mapping_file;
};

// The parts of the game that talk to SDL: the sound output and the pads. They live in a module of
// their own, loaded after the window is on screen, so that SDL costs the start-up nothing.
class DeviceParts {
  public:
    virtual ~DeviceParts() = default;
    // Never waits; dropped while no sound device is open.
    virtual void play(ByteView wav) = 0;
    // The pads' gate is closed, and both threads are asked to stop. Never waits.
    virtual void ask_to_stop() = 0;
    // Waits for both threads until the one deadline, however many are stuck in SDL; false when
    // either did not finish, and it is then left to the end of the process.
    virtual bool wait_until_stopped(std::chrono::steady_clock::time_point deadline) = 0;
};

// The module's one entry: prepares SDL and starts the parts, which open their devices on threads
// of their own.
using StartDeviceParts = DeviceParts* (*)(const DeviceSetup& setup);
inline constexpr const char* start_device_parts_symbol = "zindrav_start_device_parts";

}  // namespace zindrav
