#include "sound_device.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <sys/stat.h>

#include <SDL.h>

#include "sdl_subsystems.h"

namespace zindrav {

namespace {

constexpr int device_channels = 2;
constexpr int bytes_per_frame = device_channels * 2;

// The one device this program opens; 0 while none is.
SDL_AudioDeviceID g_device = 0;
std::atomic<int> g_callback_frames{0};

void fill_buffer(void* mixer, Uint8* stream, int len) {
    g_callback_frames.store(len / bytes_per_frame, std::memory_order_relaxed);
    static_cast<VoiceMixer*>(mixer)->mix(stream, static_cast<std::size_t>(len));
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
    set_stream_environment(identity);
}

std::optional<DeviceFormat> open_sound_device(int frequency, int buffer_frames, VoiceMixer& mixer) {
    keep_alsa_quiet();
    if (!start_audio()) return std::nullopt;
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = device_channels;
    wanted.samples = static_cast<Uint16>(buffer_frames);
    wanted.callback = fill_buffer;
    wanted.userdata = &mixer;
    SDL_AudioSpec got{};
    // SDL converts anything else the server wants; a rate of its own saves resampling twice.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_device == 0) {
        stop_audio();
        return std::nullopt;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return DeviceFormat{got.freq, got.format, got.channels};
}

bool named_sound_server_missing() {
    const char* server = std::getenv("PULSE_SERVER");
    if (!server) return false;
    const std::string_view given(server);
    // Only a local socket can be looked for without waiting on anything.
    if (!given.starts_with("unix:")) return false;
    const std::string socket(given.substr(5));
    struct stat info {};
    return stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode);
}

bool sound_device_lost() {
    return g_device == 0 || SDL_GetAudioDeviceStatus(g_device) == SDL_AUDIO_STOPPED;
}

void close_sound_device() {
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    g_device = 0;
    stop_audio();
    g_callback_frames.store(0, std::memory_order_relaxed);
}

int device_callback_frames() { return g_callback_frames.load(std::memory_order_relaxed); }

}  // namespace zindrav
