#pragma once

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "bytes.h"

struct Mix_Chunk;

namespace zindrav {

// Plays WAV files held in memory through SDL2_mixer, mixed, without blocking the caller.
// Without a usable device every sound is dropped in silence.
class SoundOutput {
  public:
    struct DeviceFormat {
        int frequency = 0;
        std::uint16_t format = 0;
        int channels = 0;
    };

    // Opens the device, then converts the given sounds (see preload) on a thread of its own, so
    // the window need not wait for them; the first call that needs them waits instead.
    explicit SoundOutput(std::vector<ByteView> preloads = {});
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool is_open();
    std::optional<DeviceFormat> device_format();
    // Frames the device asks for in one callback, once it has asked; 0 before that.
    int buffer_frames() const;

    // Converts a sound to the device format once, so that playing it later costs no conversion.
    // The bytes must outlive the output.
    void preload(ByteView wav);
    void play(ByteView wav);
    // Halts every channel, frees the sounds, closes the mixer and SDL's audio.
    void close();

    // Channels mixed at once: clicks at auto-repeat rate over long streak sounds all fit.
    static constexpr int channel_count = 128;

  private:
    struct Converted {
        const std::uint8_t* key_data = nullptr;
        std::size_t key_size = 0;
        std::vector<std::uint8_t> samples;
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
    };

    void open_device();
    void finish_opening();
    void convert_once(ByteView wav);
    Converted* find_preloaded(ByteView wav);
    std::optional<Converted> convert(ByteView wav) const;
    // Plain data work, safe off the event thread.
    static std::optional<Converted> convert_samples(ByteView wav, const DeviceFormat& device);
    static bool attach_chunk(Converted& sound);
    std::optional<DeviceFormat> query_device() const;
    void free_finished_transients();
    static void free_chunk(Converted& sound);

    bool m_open = false;
    std::vector<Converted> m_preloaded;
    std::vector<Converted> m_transient;
    std::vector<Converted> m_pending;  // written by the converting thread until it is joined
    std::thread m_converting;
};

}  // namespace zindrav
