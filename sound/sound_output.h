#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/bytes.h"
#include "common/worker_stop.h"
#include "sound/audio_sink.h"
#include "sound/sound_backend.h"

namespace zindrav {

// Plays WAV files held in memory, mixed, without blocking the caller: through PipeWire's or
// PulseAudio's own library where one of those servers answers, else through SDL's audio. The
// device is opened, watched and reopened on a thread of its own, so a slow, stalled or restarting
// sound server never holds up the caller; while no device is open, every sound is dropped in
// silence.
class SoundOutput {
  public:
    using DeviceFormat = zindrav::DeviceFormat;

    struct Settings {
        // The rate the device is asked for. Sounds of another rate are converted when they are
        // loaded; the sound server takes any rate, and SDL may give the device's own instead.
        int frequency = 44100;
        // SDL's buffer: 512 frames is about 11 ms at 44.1 kHz.
        int buffer_frames = 512;
        // How far ahead of the speakers the servers' own libraries play (see SinkRequest).
        std::chrono::microseconds node_latency{SinkRequest{}.node_latency};
        std::chrono::microseconds target_length{SinkRequest{}.target_length};
        // Tried in this order at every open; SDL only where no server is there.
        std::vector<SoundBackend> backends{SoundBackend::pipewire, SoundBackend::pulseaudio,
                                           SoundBackend::sdl};
        // How long one open waits for a server that is there but has not answered.
        std::chrono::milliseconds open_limit{2000};
        // How long after a failed open, or a lost device, the next open is tried.
        std::chrono::milliseconds retry_interval{1000};
        // How often an open device is checked for having gone away.
        std::chrono::milliseconds watch_interval{250};
        StreamIdentity identity;
    };

    // Starts opening the device; the given sounds (see preload) are converted once it is open.
    // The bytes must outlive the output: a sound already in the device's format is played from
    // them. set_stream_environment() must have been called with the identity, and, where SDL's
    // sink is linked in (sound/linked_sinks.cpp), prepare_sdl() with its sound_stream_hints().
    explicit SoundOutput(std::vector<ByteView> preloads = {});
    SoundOutput(std::vector<ByteView> preloads, Settings settings);
    // Stops as stop() does with its default limit.
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Whether a device is open and the preloaded sounds are ready; never waits.
    bool is_open() const;
    // Waits until the device is open, at most the limit (for tests and benchmarks).
    bool wait_until_open(std::chrono::milliseconds limit);
    std::optional<DeviceFormat> device_format() const;
    // What plays now; nothing while no device is open.
    std::optional<SoundBackend> backend() const;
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
    // Asks the keeper to close the device and SDL's audio, free the sounds and quit. Never waits.
    void ask_to_stop();
    // Waits for an asked stop until the deadline; false when the device did not let go (a stalled
    // server holds its thread), and the keeper is then left to the end of the process.
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline);
    // Both, with the deadline the limit from now.
    bool stop(std::chrono::milliseconds limit = stop_limit);

    // Sounds mixed at once.
    static constexpr int channel_count = VoiceMixer::voice_count;

  private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_keeper;
};

}  // namespace zindrav
