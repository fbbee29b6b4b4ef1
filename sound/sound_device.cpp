#include "sound_device.h"

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "sdl_subsystems.h"

namespace zindrav {

namespace {

constexpr int requested_frequency = 44100;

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

void set_hint(const char* name, const std::string& value) {
    if (!value.empty()) SDL_SetHint(name, value.c_str());
}

// The pads start SDL subsystems on another thread; the event subsystem is shared, and SDL's
// hints are not safe to set from two threads at once.
bool start_audio() {
    const std::lock_guard lock(sdl_subsystem_mutex());
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void stop_audio() {
    const std::lock_guard lock(sdl_subsystem_mutex());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void name_sound_stream(const StreamIdentity& identity) {
    set_hint(SDL_HINT_APP_NAME, identity.app_name);
    set_hint(SDL_HINT_AUDIO_DEVICE_APP_NAME, identity.app_name);
    set_hint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, identity.stream_name);
    set_hint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, identity.role);
    // SDL's pulse backend passes neither the icon nor the role on; libpulse adds PULSE_PROP_*
    // variables to every context it makes, and the server to the context's streams. What the
    // user set already wins.
    if (!identity.icon_name.empty())
        setenv("PULSE_PROP_application.icon_name", identity.icon_name.c_str(), 0);
    if (!identity.role.empty()) setenv("PULSE_PROP_media.role", identity.role.c_str(), 0);
}

std::optional<DeviceFormat> open_sound_device(int buffer_frames, int channels_mixed) {
    keep_alsa_quiet();
    if (!start_audio()) return std::nullopt;
    if (Mix_OpenAudioDevice(requested_frequency, AUDIO_S16SYS, 2, buffer_frames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        stop_audio();
        return std::nullopt;
    }
    DeviceFormat format;
    if (!Mix_QuerySpec(&format.frequency, &format.format, &format.channels)) {
        close_sound_device();
        return std::nullopt;
    }
    Mix_AllocateChannels(channels_mixed);
    Mix_SetPostMix(note_buffer_size, nullptr);
    return format;
}

bool sound_device_lost() {
    // The mixer does not say which id its device has; it is the only one this program opens, so
    // any id still playing is it.
    constexpr SDL_AudioDeviceID first_id = 1;
    constexpr SDL_AudioDeviceID last_id = 16;
    for (SDL_AudioDeviceID id = first_id; id <= last_id; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return false;
    }
    return true;
}

void close_sound_device() {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    stop_audio();
    g_callback_frames.store(0, std::memory_order_relaxed);
}

int device_callback_frames() { return g_callback_frames.load(std::memory_order_relaxed); }

}  // namespace zindrav
