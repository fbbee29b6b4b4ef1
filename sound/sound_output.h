#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/bytes.h"
#include "sound/sound_device.h"

namespace zindrav {

// Plays WAV files held in memory through SDL's audio, mixed, without blocking the caller.
// The device is opened, watched and reopened on a thread of its own, so a slow, stalled or
// restarting sound server never holds up the caller; while no device is open, every sound is
// dropped in silence.
class SoundOutput {
  public:
    using DeviceFormat = zindrav::DeviceFormat;

    struct Settings {
        // The rate the device is asked for. Sounds of another rate are converted when they are
        // loaded; the sound server takes any rate, and SDL may give the device's own instead.
        int frequency = 44100;
        // 512 frames is about 11 ms at 44.1 kHz: a click is heard with its key.
        int buffer_frames = 512;
        // How long after a failed open, or a lost device, the next open is tried.
        std::chrono::milliseconds retry_interval{1000};
        // How often an open device is checked for having gone away.
        std::chrono::milliseconds watch_interval{250};
        StreamIdentity identity;
    };

    // Starts opening the device; the given sounds (see preload) are converted once it is open.
    // The bytes must outlive the output: a sound already in the device's format is played from
    // them.
    explicit SoundOutput(std::vector<ByteView> preloads = {});
    SoundOutput(std::vector<ByteView> preloads, Settings settings);
    // Closes as close() does with its default limit.
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Whether a device is open and the preloaded sounds are ready; never waits.
    bool is_open() const;
    // Waits until the device is open, at most the limit (for tests and benchmarks).
    bool wait_until_open(std::chrono::milliseconds limit);
    std::optional<DeviceFormat> device_format() const;
    // Frames the device asks for in one callback, once it has asked; 0 before that.
    int buffer_frames() const;
    // How many times a device has been opened so far.
    int times_opened() const;
    // Channels sounding now; 0 without a device.
    int sounds_playing() const;

    // Adds a sound to those converted once, so that playing it costs no conversion; converts it
    // at once when a device is open, else when one opens.
    void preload(ByteView wav);
    // Never waits: dropped when no device is open or the device is being opened or closed. The
    // sound starts with the device's next buffer.
    void play(ByteView wav);
    // Ends every sound with the device's next buffer; never waits.
    void halt();
    // Asks the keeper to close the device and SDL's audio and free the sounds. Never waits.
    void ask_to_close();
    // Waits for an asked close until the deadline; false when SDL did not let go (a stalled
    // server holds its audio thread), and the device is then left to the end of the process.
    bool wait_until_closed(std::chrono::steady_clock::time_point deadline);
    // Both, with the deadline the limit from now.
    bool close(std::chrono::milliseconds limit = std::chrono::milliseconds(300));

    // Sounds mixed at once.
    static constexpr int channel_count = VoiceMixer::voice_count;

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_keeper;
};

}  // namespace zindrav
