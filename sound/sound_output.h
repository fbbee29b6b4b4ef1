#pragma once

#include <cstdint>
#include <optional>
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

    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool is_open() const { return m_open; }
    std::optional<DeviceFormat> device_format() const;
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

    Converted* find_preloaded(ByteView wav);
    std::optional<Converted> convert(ByteView wav) const;
    void free_finished_transients();
    static void free_chunk(Converted& sound);

    bool m_open = false;
    std::vector<Converted> m_preloaded;
    std::vector<Converted> m_transient;
};

}  // namespace zindrav
