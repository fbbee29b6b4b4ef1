// Time to convert every built-in sound (22.05 kHz stereo, and the 44.1 kHz click) to a stereo
// device at 48 kHz and at 22.05 kHz: the game's converter beside SDL's audio stream used the way
// the game used it before, in the same run; also the click alone. Medians of the repetitions.
#include <algorithm>
#include <optional>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "program/built_in_media.h"
#include "sound/sound_conversion.h"
#include "sound/wav_check.h"

using namespace zindrav;

namespace {

// SDL's stream fed in pieces of 4096 frames, its tail pushed out by silence and the result cut
// to the sound's length: the conversion as the game made it with SDL.
std::optional<Bytes> sdl_convert(ByteView wav, const DeviceFormat& device) {
    const auto sound = check_wav(wav);
    if (!sound) return std::nullopt;
    const std::size_t in_frame = sound->channels * 2u;
    const std::size_t out_frame = static_cast<std::size_t>(device.channels) * 2;
    const ByteView frames = sound->samples.first(sound->samples.size() / in_frame * in_frame);
    if (sound->sample_rate == static_cast<std::uint32_t>(device.frequency) &&
        sound->channels == device.channels) {
        return Bytes(frames.begin(), frames.end());
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(
        AUDIO_S16LSB, static_cast<Uint8>(sound->channels), static_cast<int>(sound->sample_rate),
        AUDIO_S16SYS, static_cast<Uint8>(device.channels), device.frequency);
    if (!stream) return std::nullopt;
    const std::size_t expected = frames.size() / in_frame *
                                 static_cast<std::size_t>(device.frequency) / sound->sample_rate *
                                 out_frame;
    constexpr std::size_t piece_frames = 4096;
    Bytes out;
    out.reserve(expected + piece_frames * 2 * out_frame);
    const auto drain = [&] {
        for (int available; (available = SDL_AudioStreamAvailable(stream)) > 0;) {
            const std::size_t had = out.size();
            out.resize(had + static_cast<std::size_t>(available));
            const int got = SDL_AudioStreamGet(stream, out.data() + had, available);
            out.resize(had + static_cast<std::size_t>(std::max(got, 0)));
            if (got <= 0) return;
        }
    };
    for (std::size_t at = 0; at < frames.size(); at += piece_frames * in_frame) {
        const std::size_t n = std::min(piece_frames * in_frame, frames.size() - at);
        SDL_AudioStreamPut(stream, frames.data() + at, static_cast<int>(n));
        drain();
    }
    const Bytes silence(piece_frames * in_frame, 0);
    SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size()));
    SDL_AudioStreamFlush(stream);
    drain();
    SDL_FreeAudioStream(stream);
    out.resize(std::min(out.size(), expected) / out_frame * out_frame);
    return out;
}

template <auto convert>
void convert_all(benchmark::State& state) {
    const Media media = built_in_media();
    const DeviceFormat device{static_cast<int>(state.range(0)), signed_16_bit, 2};
    for (auto _ : state) {
        for (const ByteView sound : media.sounds) {
            auto converted = convert(sound, device);
            benchmark::DoNotOptimize(converted);
        }
    }
}

// The click alone: what playing a sound that was not preloaded costs the caller.
template <auto convert>
void convert_click(benchmark::State& state) {
    const Media media = built_in_media();
    const DeviceFormat device{static_cast<int>(state.range(0)), signed_16_bit, 2};
    for (auto _ : state) {
        auto converted = convert(media.sound(SoundRole::hit), device);
        benchmark::DoNotOptimize(converted);
    }
}

void device_rates(benchmark::internal::Benchmark* b) {
    b->Arg(48000)->Arg(22050)->Unit(benchmark::kMicrosecond)->Repetitions(15);
    b->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

BENCHMARK(convert_all<convert_sound>)->Name("libsamplerate")->Apply(device_rates);
BENCHMARK(convert_all<sdl_convert>)->Name("sdl_stream")->Apply(device_rates);
BENCHMARK(convert_click<convert_sound>)->Name("libsamplerate_click")->Apply(device_rates);
BENCHMARK(convert_click<sdl_convert>)->Name("sdl_stream_click")->Apply(device_rates);

BENCHMARK_MAIN();
