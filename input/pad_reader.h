#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/key_press.h"
#include "common/press_gate.h"
#include "common/worker_stop.h"

namespace zindrav {

// Reads gamepads and dance mats on a thread of its own and hands each press, as the keyboard's
// key press, to deliver (called on that thread). SDL gives no way to block until a pad speaks, so
// the thread blocks in poll() on the open pads' device nodes, opened a second time beside SDL's,
// and pumps SDL's events when one is readable: an untouched pad wakes it only at the idle pace, to
// notice a pad being plugged in. For a pad whose node cannot be opened (SDL's virtual pads have
// none, or permission is denied) the thread pumps at a pace instead: fast while the player is
// using a pad, slower while it lies untouched, and slowly without pads. Without pads, SDL
// joystick support or permission to read them, nothing is delivered and nothing is printed.
class PadReader {
  public:
    struct Settings {
        // While the player uses a pad. A USB pad reports every 1 to 8 ms; the space press that is
        // timed always comes right after the arrows, so it is read at this pace; a pad with a node
        // also wakes the thread as soon as it reports.
        std::chrono::milliseconds active_pace{4};
        // How long after the player's last action on a pad the fast pace lasts: through a round
        // and the pauses between rounds.
        std::chrono::milliseconds active_for{10'000};
        // A pad without a node plugged in but left alone. Each wake-up costs about as much as the
        // pump itself, so this keeps an untouched pad's cost near that of none; the first press
        // after the rest waits up to this long, and it is never the timed one. Also the pace of a
        // pad whose node keeps reporting while nobody touches it (a stick's noise).
        std::chrono::milliseconds resting_pace{100};
        // No pad, or only pads whose nodes are waited on: how soon a pad plugged in is noticed.
        std::chrono::milliseconds idle_pace{250};
        // Extra mappings in SDL's gamecontrollerdb.txt format; skipped when missing, when not a
        // regular file, or when larger than mapping_size_limit.
        std::string mapping_file;
    };

    // prepare_sdl() must have been called. The gate may be closed by others too; a handler gets a
    // gate of its own.
    PadReader(std::shared_ptr<PressGate> presses, Settings settings);
    explicit PadReader(KeyHandler deliver);
    PadReader(KeyHandler deliver, Settings settings);
    // Stops as stop() does with its default limit.
    ~PadReader();
    PadReader(const PadReader&) = delete;
    PadReader& operator=(const PadReader&) = delete;

    // Waits until SDL's controller subsystem is up, at most the limit; false when it failed.
    bool wait_until_running(std::chrono::milliseconds limit);
    // Pads and joysticks open now.
    int open_pads() const;
    // Closes the gate, so that nothing more is delivered, and asks the thread to close the pads and
    // quit SDL's joystick and controller subsystems (and nothing else of SDL). Never waits.
    void ask_to_stop();
    // Waits for an asked stop until the deadline; false when the thread did not finish, and it is
    // then left to the end of the process, delivering nothing.
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline);
    // Both, with the deadline the limit from now.
    bool stop(std::chrono::milliseconds limit = stop_limit);

    // The settings the program uses: the player's mapping file in the XDG config folder.
    static Settings default_settings();

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace zindrav
