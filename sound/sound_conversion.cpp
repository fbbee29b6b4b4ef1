#include "sound/sound_conversion.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>

#include "sound/conversion_bounds.h"
#include "sound/wav_check.h"

namespace zindrav {

namespace {

std::optional<SDL_AudioFormat> sdl_format(const WavSound& sound) {
    if (sound.format_tag != 1) return std::nullopt;
    if (sound.bits_per_sample == 16) return AUDIO_S16LSB;
    if (sound.bits_per_sample == 8) return AUDIO_U8;
    return std::nullopt;
}

// More than SDL's resampler holds back at any ratio the bounds allow.
constexpr std::size_t padding_frames = 4096;

// Fed to SDL's stream a piece at a time, straight into a result sized for the whole: the
// converter never holds the whole sound besides the result, so that converting costs no more
// memory at its peak than the converted sound itself.
std::optional<Bytes> resample(ByteView samples, SDL_AudioFormat format, const WavSound& sound,
                              const DeviceFormat& device) {
    SDL_AudioStream* stream = SDL_NewAudioStream(
        format, static_cast<Uint8>(sound.channels), static_cast<int>(sound.sample_rate),
        device.format, static_cast<Uint8>(device.channels), device.frequency);
    if (!stream) return std::nullopt;
    const std::size_t in_frame = sound.channels * (sound.bits_per_sample / 8u);
    const std::size_t out_frame =
        static_cast<std::size_t>(device.channels) * (SDL_AUDIO_BITSIZE(device.format) / 8u);
    const std::size_t frames = samples.size() / in_frame;
    const std::size_t expected_bytes =
        frames * static_cast<std::size_t>(device.frequency) / sound.sample_rate * out_frame;
    Bytes out;
    out.reserve(expected_bytes + padding_frames * 2 * out_frame);
    const auto drain = [&] {
        for (int available; (available = SDL_AudioStreamAvailable(stream)) > 0;) {
            const std::size_t had = out.size();
            out.resize(had + static_cast<std::size_t>(available));
            const int got = SDL_AudioStreamGet(stream, out.data() + had, available);
            out.resize(had + static_cast<std::size_t>(std::max(got, 0)));
            if (got <= 0) return got == 0;
        }
        return true;
    };
    constexpr std::size_t piece_frames = 4096;
    bool ok = true;
    for (std::size_t at = 0; ok && at < samples.size(); at += piece_frames * in_frame) {
        const std::size_t n = std::min(piece_frames * in_frame, samples.size() - at);
        ok = SDL_AudioStreamPut(stream, samples.data() + at, static_cast<int>(n)) == 0 && drain();
    }
    // SDL's flush keeps back what its filter still holds: silence after the sound pushes it out,
    // and the result is cut to the sound's own length.
    const Bytes silence(padding_frames * in_frame, format == AUDIO_U8 ? 0x80 : 0);
    ok = ok && SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0 &&
         SDL_AudioStreamFlush(stream) == 0 && drain();
    SDL_FreeAudioStream(stream);
    out.resize(std::min(out.size(), expected_bytes) / out_frame * out_frame);
    // A handful of frames may resample to none: nothing to play.
    if (!ok || out.empty()) return std::nullopt;
    return out;
}

// What converting a checked sound to the device takes; nothing when it may not be converted.
struct ConversionPlan {
    WavSound sound;
    SDL_AudioFormat format;
    ByteView frames;  // the whole frames of the samples
    bool needed;
};

std::optional<ConversionPlan> plan_conversion(ByteView wav, const DeviceFormat& device) {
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
    const ConversionTarget target{device.frequency, device.channels,
                                  SDL_AUDIO_BITSIZE(device.format)};
    if (!conversion_allowed(*sound, target, cvt.len_mult)) return std::nullopt;
    // Whole frames only; a ragged tail would shift the channels of what follows.
    const std::size_t frame = sound->channels * (sound->bits_per_sample / 8u);
    const std::size_t length = sound->samples.size() / frame * frame;
    return ConversionPlan{*sound, *format, ByteView(sound->samples.data(), length),
                          cvt.needed != 0};
}

}  // namespace

std::optional<Bytes> convert_sound(ByteView wav, const DeviceFormat& device) {
    const auto plan = plan_conversion(wav, device);
    if (!plan) return std::nullopt;
    if (!plan->needed) return Bytes(plan->frames.begin(), plan->frames.end());
    return resample(plan->frames, plan->format, plan->sound, device);
}

std::optional<ByteView> playable_as_is(ByteView wav, const DeviceFormat& device) {
    const auto plan = plan_conversion(wav, device);
    if (!plan || plan->needed || plan->frames.empty()) return std::nullopt;
    return plan->frames;
}

}  // namespace zindrav
