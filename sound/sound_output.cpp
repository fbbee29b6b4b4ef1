#include "sound_output.h"

#include <atomic>
#include <cstring>
#include <memory>

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "conversion_bounds.h"
#include "wav_check.h"

namespace zindrav {

namespace {

// 512 frames is about 11 ms at 44.1 kHz: a click is heard with its key.
constexpr int requested_frequency = 44100;
constexpr int requested_buffer_frames = 512;

std::atomic<int> g_callback_frames{0};

void note_buffer_size(void* /*udata*/, Uint8* /*stream*/, int len) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) && channels > 0) {
        const int bytes_per_frame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        if (bytes_per_frame > 0)
            g_callback_frames.store(len / bytes_per_frame, std::memory_order_relaxed);
    }
}

// ALSA writes its complaints about a missing device straight to stderr. SDL loads the library
// itself; loading it first lets us hand it a handler that keeps quiet, without linking to it.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void keep_alsa_quiet() {
    using SetHandler = int (*)(decltype(&ignore_alsa_error));
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignore_alsa_error);
    }
    // Stays loaded for the run, as SDL would keep it.
}

std::optional<SDL_AudioFormat> sdl_format(const WavSound& sound) {
    if (sound.format_tag != 1) return std::nullopt;
    if (sound.bits_per_sample == 16) return AUDIO_S16LSB;
    if (sound.bits_per_sample == 8) return AUDIO_U8;
    return std::nullopt;
}

}  // namespace

SoundOutput::SoundOutput(std::vector<ByteView> preloads) {
    open_device();
    const auto device = query_device();
    if (!device) return;
    // Resampling the built-in sounds is the slowest part of start-up: it runs beside the window's
    // start-up, on plain data, and nothing reads what it writes before finish_opening joins it.
    m_converting = std::thread([this, preloads = std::move(preloads), device = *device] {
        for (ByteView wav : preloads) {
            if (auto converted = convert_samples(wav, device))
                m_pending.push_back(std::move(*converted));
        }
        // SDL frees its per-thread data (its error text) only for threads it made itself.
        SDL_TLSCleanup();
    });
}

void SoundOutput::open_device() {
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    keep_alsa_quiet();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudioDevice(requested_frequency, AUDIO_S16SYS, 2, requested_buffer_frames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(channel_count);
    Mix_SetPostMix(note_buffer_size, nullptr);
    m_open = true;
}

void SoundOutput::finish_opening() {
    if (!m_converting.joinable()) return;
    m_converting.join();
    for (Converted& sound : m_pending) {
        if (!find_preloaded({sound.key_data, sound.key_size}) && attach_chunk(sound)) {
            m_preloaded.push_back(std::move(sound));
        }
    }
    m_pending.clear();
}

SoundOutput::~SoundOutput() { close(); }

bool SoundOutput::is_open() {
    finish_opening();
    return m_open;
}

std::optional<SoundOutput::DeviceFormat> SoundOutput::device_format() {
    finish_opening();
    return query_device();
}

std::optional<SoundOutput::DeviceFormat> SoundOutput::query_device() const {
    DeviceFormat spec;
    if (!m_open || !Mix_QuerySpec(&spec.frequency, &spec.format, &spec.channels))
        return std::nullopt;
    return spec;
}

int SoundOutput::buffer_frames() const { return g_callback_frames.load(std::memory_order_relaxed); }

std::optional<SoundOutput::Converted> SoundOutput::convert(ByteView wav) const {
    const auto device = query_device();
    if (!device) return std::nullopt;
    auto converted = convert_samples(wav, *device);
    if (!converted || !attach_chunk(*converted)) return std::nullopt;
    return converted;
}

bool SoundOutput::attach_chunk(Converted& sound) {
    sound.chunk =
        Mix_QuickLoad_RAW(sound.samples.data(), static_cast<Uint32>(sound.samples.size()));
    return sound.chunk != nullptr;
}

std::optional<SoundOutput::Converted> SoundOutput::convert_samples(ByteView wav,
                                                                   const DeviceFormat& device) {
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
    Converted converted;
    converted.key_data = wav.data();
    converted.key_size = wav.size();
    if (!cvt.needed) {
        converted.samples.assign(sound->samples.begin(),
                                 sound->samples.begin() + static_cast<std::ptrdiff_t>(length));
    } else {
        // SDL needs len_mult times the input as room (8 for 22.05 to 44.1 kHz) but returns far
        // less: convert in a scratch buffer, left uninitialised so that only the pages SDL uses
        // are touched, and keep an exact copy of the result.
        const std::unique_ptr<std::uint8_t[]> work(
            new std::uint8_t[length * static_cast<std::size_t>(cvt.len_mult)]);
        std::memcpy(work.get(), sound->samples.data(), length);
        cvt.buf = work.get();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
        converted.samples.assign(work.get(), work.get() + cvt.len_cvt);
    }
    return converted;
}

void SoundOutput::preload(ByteView wav) {
    finish_opening();
    if (m_open) convert_once(wav);
}

void SoundOutput::convert_once(ByteView wav) {
    if (find_preloaded(wav)) return;
    if (auto converted = convert(wav)) m_preloaded.push_back(std::move(*converted));
}

SoundOutput::Converted* SoundOutput::find_preloaded(ByteView wav) {
    for (Converted& sound : m_preloaded) {
        if (sound.key_data == wav.data() && sound.key_size == wav.size()) return &sound;
    }
    return nullptr;
}

void SoundOutput::play(ByteView wav) {
    finish_opening();
    if (!m_open) return;
    if (Converted* sound = find_preloaded(wav)) {
        // No free channel: the sound is dropped and nothing playing is cut short.
        Mix_PlayChannel(-1, sound->chunk, 0);
        return;
    }
    free_finished_transients();
    auto converted = convert(wav);
    if (!converted) return;
    converted->channel = Mix_PlayChannel(-1, converted->chunk, 0);
    if (converted->channel < 0) {
        free_chunk(*converted);
        return;
    }
    m_transient.push_back(std::move(*converted));
}

void SoundOutput::free_finished_transients() {
    std::erase_if(m_transient, [](Converted& sound) {
        const bool finished =
            !Mix_Playing(sound.channel) || Mix_GetChunk(sound.channel) != sound.chunk;
        if (finished) free_chunk(sound);
        return finished;
    });
}

void SoundOutput::free_chunk(Converted& sound) {
    if (sound.chunk) Mix_FreeChunk(sound.chunk);
    sound.chunk = nullptr;
}

void SoundOutput::close() {
    finish_opening();
    if (!m_open) return;
    Mix_HaltChannel(-1);
    for (Converted& sound : m_transient) free_chunk(sound);
    for (Converted& sound : m_preloaded) free_chunk(sound);
    m_transient.clear();
    m_preloaded.clear();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
    m_open = false;
}

}  // namespace zindrav
