// Fuzz target: check_wav on any bytes, then the conversion the sound output makes of what passes:
// its bounds, then SDL's converter on the samples, exactly as much room as it asks for. Besides the
// sanitizers, every accepted sound must keep the promises the sound output relies on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL.h>

#include "conversion_bounds.h"
#include "wav_check.h"

namespace {

// Keeps the sum of the samples from being optimised away.
volatile unsigned g_sink = 0;

// The mixer always asks for 16-bit stereo; the device picks the rate. The input's length picks
// one, so each rate meets every kind of sound.
constexpr int device_rates[] = {44100, 48000, 22050, 96000, 192000};

void check_samples(const zindrav::WavSound& sound, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* first = sound.samples.data();
    const std::uint8_t* end = first + sound.samples.size();
    // The samples lie inside the checked bytes and are never empty.
    if (sound.samples.empty() || first < data || end > data + size) std::abort();
    // Touch every sample byte so that ASan sees any read outside the input.
    unsigned sum = 0;
    for (std::uint8_t b : sound.samples) sum += b;
    g_sink = sum;
}

void convert(const zindrav::WavSound& sound, int rate) {
    if (sound.format_tag != 1 || (sound.bits_per_sample != 8 && sound.bits_per_sample != 16))
        return;
    const SDL_AudioFormat format = sound.bits_per_sample == 16 ? AUDIO_S16LSB : AUDIO_U8;
    SDL_AudioCVT cvt;
    if (sound.channels == 0 || sound.channels > 8 ||
        SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(sound.channels),
                          static_cast<int>(sound.sample_rate), AUDIO_S16SYS, 2, rate) < 0) {
        return;
    }
    const zindrav::ConversionTarget target{rate, 2, 16};
    if (!zindrav::conversion_allowed(sound, target, cvt.len_mult)) return;
    const std::size_t frame = sound.channels * (sound.bits_per_sample / 8u);
    const std::size_t length = sound.samples.size() / frame * frame;
    const std::size_t room = length * static_cast<std::size_t>(cvt.len_mult);
    // What the bounds let through stays within them.
    if (length == 0 || room > zindrav::max_work_bytes) std::abort();
    if (!cvt.needed) return;
    const std::unique_ptr<std::uint8_t[]> work(new std::uint8_t[room]);
    std::memcpy(work.get(), sound.samples.data(), length);
    cvt.buf = work.get();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return;
    if (cvt.len_cvt < 0 || static_cast<std::uint64_t>(cvt.len_cvt) > zindrav::max_converted_bytes)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zindrav::ByteView bytes(data, size);
    const auto sound = zindrav::check_wav(bytes);
    if (!sound) return 0;
    check_samples(*sound, data, size);
    convert(*sound, device_rates[size % std::size(device_rates)]);
    return 0;
}
