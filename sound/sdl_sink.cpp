#include "sound/sdl_sink.h"

#include <atomic>
#include <cstring>
#include <string>

#include <dlfcn.h>

#include <SDL.h>

namespace zindrav {

namespace {

constexpr int device_channels = 2;
constexpr int bytes_per_frame = device_channels * 2;

static_assert(AUDIO_S16SYS == signed_16_bit);

void fill_buffer(void* user, Uint8* stream, int len) {
    static_cast<DeviceFeed*>(user)->fill(stream, static_cast<std::size_t>(len),
                                         len / bytes_per_frame);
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

// May wait on the sound server for as long as it likes: no lock is held, so the pads never wait
// for it. The hints it reads were set before any thread started.
bool start_audio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

// SDL frees its per-thread data (its error text) only for threads it made itself, and the thread
// that opens and closes the sink is the output's own.
void stop_audio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_TLSCleanup();
}

}  // namespace

std::vector<SdlHint> sound_stream_hints(const StreamIdentity& identity) {
    return {{SDL_HINT_APP_NAME, identity.app_name},
            {SDL_HINT_AUDIO_DEVICE_APP_NAME, identity.app_name},
            {SDL_HINT_AUDIO_DEVICE_STREAM_NAME, identity.stream_name},
            {SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, identity.role}};
}

std::unique_ptr<SdlSink> SdlSink::open(const SinkRequest& request, DeviceFeed& feed) {
    keep_alsa_quiet();
    if (!start_audio()) {
        SDL_TLSCleanup();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = request.frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = device_channels;
    wanted.samples = static_cast<Uint16>(request.buffer_frames);
    wanted.callback = fill_buffer;
    wanted.userdata = &feed;
    SDL_AudioSpec got{};
    // SDL converts anything else the server wants; a rate of its own saves resampling twice.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        stop_audio();
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlSink>(
        new SdlSink(id, DeviceFormat{got.freq, got.format, got.channels}, feed));
}

SdlSink::SdlSink(std::uint32_t id, DeviceFormat format, DeviceFeed& feed)
    : m_id(id), m_format(format), m_feed(feed) {}

SdlSink::~SdlSink() {
    SDL_CloseAudioDevice(m_id);
    stop_audio();
    m_feed.callback_frames.store(0, std::memory_order_relaxed);
}

bool SdlSink::lost() const { return SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_STOPPED; }

}  // namespace zindrav
