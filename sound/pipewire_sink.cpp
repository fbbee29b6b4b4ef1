#include "sound/pipewire_sink.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

namespace zindrav {

namespace {

constexpr int sink_channels = 2;
constexpr int bytes_per_frame = sink_channels * 2;
constexpr int graph_rate = 48000;

bool is_socket(const std::string& path) {
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Whether a socket is where libpipewire would connect (local-socket.c, 0.3 to 1.4): to
// $PIPEWIRE_REMOTE or "pipewire-0", as a path or in the runtime folder, then the system-wide one.
// Where none is, no context is built: one costs milliseconds, once a second while no server
// answers.
bool daemon_socket_may_be_there() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    // An abstract socket, or 1.4's list of names: only a connection can tell.
    const auto first = name.find_first_not_of(" \t\r\n");
    if (name.front() == '@' || (first != std::string::npos && name[first] == '[')) return true;
    if (name.front() == '/') return is_socket(name);
    const char* runtime_dir = nullptr;
    for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
        runtime_dir = std::getenv(variable);
        if (runtime_dir) break;
    }
    return (runtime_dir && is_socket(std::string(runtime_dir) + "/" + name)) ||
           is_socket("/run/pipewire/" + name);
}

void init_pipewire_once() {
    static std::once_flag once;
    // Never undone: other contexts may still live in the process, and it holds only its modules.
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

std::string node_latency_for(std::chrono::microseconds latency) {
    const long frames =
        std::max(1L, std::lround(static_cast<double>(latency.count()) * graph_rate / 1'000'000.0));
    return std::to_string(frames) + "/" + std::to_string(graph_rate);
}

// PipeWire's objects, owned here and touched by its threads through the listeners.
struct PipewireSink::Parts {
    explicit Parts(DeviceFeed& f) : feed(f) {}
    ~Parts();

    bool start(const SinkRequest& request, const std::string& config_name);
    std::optional<bool> decided() const;
    void on_process();

    DeviceFeed& feed;
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook core_listener{};
    spa_hook stream_listener{};
    std::atomic<pw_stream_state> state{PW_STREAM_STATE_CONNECTING};
    // The daemon hung up, or the stream failed: gone for good.
    std::atomic<bool> failed{false};
};

namespace {

void on_state_changed(void* data, pw_stream_state, pw_stream_state state, const char*) {
    auto* parts = static_cast<PipewireSink::Parts*>(data);
    parts->state.store(state, std::memory_order_release);
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        parts->failed.store(true, std::memory_order_release);
}

void on_process(void* data) { static_cast<PipewireSink::Parts*>(data)->on_process(); }

void on_core_error(void* data, uint32_t id, int, int res, const char*) {
    // The connection itself broke (the daemon died or was restarted).
    if (id == PW_ID_CORE && res == -EPIPE)
        static_cast<PipewireSink::Parts*>(data)->failed.store(true, std::memory_order_release);
}

pw_stream_events stream_events() {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = on_state_changed;
    events.process = on_process;
    return events;
}

pw_core_events core_events() {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = on_core_error;
    return events;
}

const pw_stream_events the_stream_events = stream_events();
const pw_core_events the_core_events = core_events();

pw_properties* stream_properties(const SinkRequest& request) {
    const StreamIdentity& id = request.identity;
    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", nullptr);
    if (!id.role.empty()) pw_properties_set(props, PW_KEY_MEDIA_ROLE, id.role.c_str());
    if (!id.app_name.empty()) pw_properties_set(props, PW_KEY_APP_NAME, id.app_name.c_str());
    if (!id.icon_name.empty()) {
        pw_properties_set(props, PW_KEY_APP_ICON_NAME, id.icon_name.c_str());
        // The name pulse clients (the desktops' volume mixers) read it by.
        pw_properties_set(props, "application.icon_name", id.icon_name.c_str());
    }
    // Volume mixers that speak pulse read the process off the stream, not off its client.
    pw_properties_setf(props, PW_KEY_APP_PROCESS_ID, "%d", static_cast<int>(getpid()));
    pw_properties_set(props, PW_KEY_NODE_LATENCY, node_latency_for(request.node_latency).c_str());
    return props;
}

bool plain_client_config_is_realtime() {
    int major = 0;
    int minor = 0;
    std::sscanf(pw_get_library_version(), "%d.%d", &major, &minor);
    return major > 1 || (major == 1 && minor >= 3);
}

// Whether libpipewire finds the client configuration, asked without the warnings that a context
// prints on every try where it finds none (pipewire-bin not installed). Its search (conf.c, 0.3 to
// 1.4) is silent but for a folder forced by a prefix that is a path or by PIPEWIRE_CONFIG_DIR,
// which is looked in here.
bool client_config_found(const char* name) {
    const char* prefix = std::getenv("PIPEWIRE_CONFIG_PREFIX");
    const char* config_dir = std::getenv("PIPEWIRE_CONFIG_DIR");
    std::string forced;
    if (prefix && prefix[0] == '/') {
        forced = std::string(prefix) + "/" + name;
    } else if (config_dir && !pw_check_option("no-config", "true")) {
        forced = std::string(config_dir) + (prefix ? "/" + std::string(prefix) : "") + "/" + name;
    }
    if (!forced.empty()) return access(forced.c_str(), R_OK) == 0;
    pw_properties* config = pw_properties_new(nullptr, nullptr);
    const bool found = config && pw_conf_load_conf(prefix, name, config) == 0;
    pw_properties_free(config);
    return found;
}

// The config.name to give the context, empty for libpipewire's own choice; nothing where there is
// no configuration, without which no context comes up.
std::optional<std::string> client_config_name() {
    // A configuration named by whoever runs the game is libpipewire's to look for and report on.
    const bool named = std::getenv("PIPEWIRE_CONFIG_NAME") != nullptr;
    // Before 1.4 only the real-time client configuration loads the module that makes the data
    // thread real-time; from 1.4 on the plain one does, and the other is gone.
    if (!plain_client_config_is_realtime() && (named || client_config_found("client-rt.conf")))
        return "client-rt.conf";
    if (named || client_config_found("client.conf")) return "";
    return std::nullopt;
}

pw_properties* context_properties(const SinkRequest& request, const std::string& config_name) {
    pw_properties* props = pw_properties_new(nullptr, nullptr);
    if (!config_name.empty()) pw_properties_set(props, PW_KEY_CONFIG_NAME, config_name.c_str());
    if (!request.identity.app_name.empty())
        pw_properties_set(props, PW_KEY_APP_NAME, request.identity.app_name.c_str());
    return props;
}

}  // namespace

bool PipewireSink::Parts::start(const SinkRequest& request, const std::string& config_name) {
    loop = pw_thread_loop_new("zindrav-pipewire", nullptr);
    if (!loop) return false;
    context =
        pw_context_new(pw_thread_loop_get_loop(loop), context_properties(request, config_name), 0);
    if (!context || pw_thread_loop_start(loop) != 0) return false;
    pw_thread_loop_lock(loop);
    // Fails at once when no daemon listens.
    core = pw_context_connect(context, nullptr, 0);
    bool connected = core != nullptr;
    if (connected) {
        pw_core_add_listener(core, &core_listener, &the_core_events, this);
        const std::string name =
            request.identity.stream_name.empty() ? "sounds" : request.identity.stream_name;
        stream = pw_stream_new(core, name.c_str(), stream_properties(request));
    }
    if (stream) {
        pw_stream_add_listener(stream, &stream_listener, &the_stream_events, this);
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_S16;
        info.rate = static_cast<uint32_t>(request.frequency);
        info.channels = sink_channels;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        std::uint8_t buffer[512];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, buffer, sizeof(buffer));
        const spa_pod* params[] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        connected =
            pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0;
    }
    pw_thread_loop_unlock(loop);
    return connected && stream;
}

std::optional<bool> PipewireSink::Parts::decided() const {
    if (failed.load(std::memory_order_acquire)) return false;
    const pw_stream_state now = state.load(std::memory_order_acquire);
    // Paused is up: the session manager links it to the speakers when it sees fit.
    if (now == PW_STREAM_STATE_PAUSED || now == PW_STREAM_STATE_STREAMING) return true;
    return std::nullopt;
}

// On PipeWire's real-time thread: no lock, no allocation, no wait.
void PipewireSink::Parts::on_process() {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (!buffer) return;
    spa_data& data = buffer->buffer->datas[0];
    if (data.data) {
        const std::uint32_t room = data.maxsize / bytes_per_frame;
        const auto frames = static_cast<std::uint32_t>(
            buffer->requested ? std::min<std::uint64_t>(buffer->requested, room) : room);
        feed.fill(static_cast<std::uint8_t*>(data.data), frames * bytes_per_frame,
                  static_cast<int>(frames));
        data.chunk->offset = 0;
        data.chunk->stride = bytes_per_frame;
        data.chunk->size = frames * bytes_per_frame;
    }
    pw_stream_queue_buffer(stream, buffer);
}

PipewireSink::Parts::~Parts() {
    if (loop) pw_thread_loop_lock(loop);
    // Takes the stream off the data thread first: after this, on_process no longer runs.
    if (stream) pw_stream_destroy(stream);
    if (core) {
        spa_hook_remove(&core_listener);
        pw_core_disconnect(core);
    }
    if (loop) {
        pw_thread_loop_unlock(loop);
        pw_thread_loop_stop(loop);
    }
    if (context) pw_context_destroy(context);
    if (loop) pw_thread_loop_destroy(loop);
    feed.callback_frames.store(0, std::memory_order_relaxed);
}

SinkOpening<PipewireSink> PipewireSink::open(const SinkRequest& request, DeviceFeed& feed,
                                             const SinkOpeningWait& wait) {
    if (!daemon_socket_may_be_there()) return {nullptr, false};
    init_pipewire_once();
    const std::optional<std::string> config_name = client_config_name();
    if (!config_name) {
        // Seen with PIPEWIRE_DEBUG only, as libpipewire's own notes are.
        pw_log_info("no PipeWire client configuration: no context is built");
        return {nullptr, false};
    }
    auto parts = std::make_unique<Parts>(feed);
    const bool started = parts->start(request, *config_name);
    const bool server_there = parts->core != nullptr;
    if (!started || !wait.until([&parts] { return parts->decided(); }))
        return {nullptr, server_there};
    const DeviceFormat format{request.frequency, signed_16_bit, sink_channels};
    return {std::unique_ptr<PipewireSink>(new PipewireSink(std::move(parts), format)), true};
}

PipewireSink::PipewireSink(std::unique_ptr<Parts> parts, DeviceFormat format)
    : m_parts(std::move(parts)), m_format(format) {}

PipewireSink::~PipewireSink() = default;

bool PipewireSink::lost() const { return m_parts->failed.load(std::memory_order_acquire); }

}  // namespace zindrav
