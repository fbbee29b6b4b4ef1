#include "sound_conversion.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <SDL.h>

#include "conversion_bounds.h"
#include "wav_check.h"

namespace zindrav {

namespace {

std::optional<SDL_AudioFormat> sdl_format(const WavSound& sound) {
    if (sound.format_tag != 1) return std::nullopt;
    if (sound.bits_per_sample == 16) return AUDIO_S16LSB;
    if (sound.bits_per_sample == 8) return AUDIO_U8;
    return std::nullopt;
}

}  // namespace

std::optional<Bytes> convert_sound(ByteView wav, const DeviceFormat& device) {
    const auto sound = check_wav(wav);
    if (!sound) return std::nullopt;
    const auto format = sdl_format(*sound);
    if (!format || sound->channels == 0 || sound->channels > 8 || sound->sample_rate == 0) {
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, *format, static_cast<Uint8>(sound->channels),
                          static_cast<int>(sound->sample_rate), device.format,
                          static_cast<Uint8>(device.channels), device.frequency) < 0) {
        return std::nullopt;
    }
    // Whole frames only; a ragged tail would shift the channels of what follows.
    const std::size_t frame = sound->channels * (sound->bits_per_sample / 8u);
    const std::size_t length = sound->samples.size() / frame * frame;
    const ConversionTarget target{device.frequency, device.channels,
                                  SDL_AUDIO_BITSIZE(device.format)};
    if (!conversion_allowed(*sound, target, cvt.len_mult)) return std::nullopt;
    if (!cvt.needed) {
        return Bytes(sound->samples.begin(),
                     sound->samples.begin() + static_cast<std::ptrdiff_t>(length));
    }
    // SDL needs len_mult times the input as room (8 for 22.05 to 44.1 kHz) but returns far less:
    // convert in a scratch buffer, left uninitialised so that only the pages SDL uses are
    // touched, and keep an exact copy of the result.
    const std::unique_ptr<std::uint8_t[]> work(
        new std::uint8_t[length * static_cast<std::size_t>(cvt.len_mult)]);
    std::memcpy(work.get(), sound->samples.data(), length);
    cvt.buf = work.get();
    cvt.len = static_cast<int>(length);
    // A handful of frames may resample to none: nothing to play.
    if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0) return std::nullopt;
    return Bytes(work.get(), work.get() + cvt.len_cvt);
}

}  // namespace zindrav
