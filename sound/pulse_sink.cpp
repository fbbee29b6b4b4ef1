/*
 * Plays the feed through libpulse, whose threaded loop calls back for each piece of sound. Opening
 * goes in two steps, each awaited: the context connects to a server, then a stream is started on
 * it. Callbacks on the loop thread publish both states as atomics, which the opening thread and
 * lost() read without the loop's lock. Other calls on the libpulse objects, once the loop runs,
 * are made with that lock held or from its callbacks. Whatever a failed opening leaves behind is
 * torn down by the destructor of Parts.
 */
#include "sound/pulse_sink.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <pulse/pulseaudio.h>

#include "sound/realtime_thread.h"

namespace zindrav {

namespace {

constexpr int sink_channels = 2;
constexpr std::size_t bytes_per_frame = sink_channels * 2;

// Rounds down to whole frames but never below one: 20 ms at 48,000 Hz is 960 frames, or 3,840
// bytes.
std::uint32_t bytes_for(std::chrono::microseconds span, int rate) {
    const auto frames =
        static_cast<std::uint64_t>(span.count()) * static_cast<std::uint64_t>(rate) / 1'000'000u;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(frames, 1) * bytes_per_frame);
}

constexpr const char* latency_variable = "PULSE_LATENCY_MSEC";

// The milliseconds libpulse reads from the variable (its pa_atou): a whole number as C writes
// one, in decimal, hexadecimal or octal, of 32 bits, with no sign, space or anything after it;
// none where libpulse ignores it, zero included.
std::optional<std::uint32_t> latency_variable_ms(const char* text) {
    // strtoul would skip leading space and accept a sign, turning "-1" into a huge number, so
    // these are refused first. An empty text passes here and is caught below, where end equals
    // text.
    if (std::isspace(static_cast<unsigned char>(*text)) || *text == '-' || *text == '+')
        return std::nullopt;
    char* end = nullptr;
    // strtoul reports overflow through errno but never clears it, so an old error would be taken
    // for a new one.
    errno = 0;
    const unsigned long ms = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || errno != 0 || ms == 0 || ms > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(ms);
}

// Read again at every open, as libpulse reads it at every stream.
void bound_latency_variable() {
    const char* text = std::getenv(latency_variable);
    if (!text) return;
    const auto ms = latency_variable_ms(text);
    // A value of 5000 becomes 500, while 200 stays as it was set.
    if (!ms || *ms <= PulseSink::longest_latency.count()) return;
    // Only a variable already set is changed, which glibc does in place, never freeing the old
    // text: a getenv on another thread meanwhile reads the old value or the new one.
    setenv(latency_variable, std::to_string(PulseSink::longest_latency.count()).c_str(), 1);
}

// The caller owns the list and must free it. Empty values are left out rather than set as empty
// text.
pa_proplist* properties(const StreamIdentity& id, bool for_stream) {
    pa_proplist* props = pa_proplist_new();
    const auto set = [props](const char* key, const std::string& value) {
        if (!value.empty()) pa_proplist_sets(props, key, value.c_str());
    };
    set(PA_PROP_APPLICATION_NAME, id.app_name);
    set(PA_PROP_APPLICATION_ICON_NAME, id.icon_name);
    if (for_stream) {
        set(PA_PROP_MEDIA_ROLE, id.role);
        set(PA_PROP_MEDIA_NAME, id.stream_name);
    }
    return props;
}

}  // namespace

// libpulse's objects, owned here and touched by its loop thread through the callbacks.
struct PulseSink::Parts {
    // The feed is held by reference and written to even by the destructor, so it must outlive this
    // object.
    explicit Parts(DeviceFeed& f) : feed(f) {}
    ~Parts();

    bool connect(const SinkRequest& request);
    bool start_stream(const SinkRequest& request);
    // True is up, false is gone for good, and nothing means still under way, so a wait goes on.
    std::optional<bool> context_decided() const;
    std::optional<bool> stream_decided() const;
    void write(std::size_t bytes);

    DeviceFeed& feed;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::atomic<pa_context_state_t> context_state{PA_CONTEXT_UNCONNECTED};
    std::atomic<pa_stream_state_t> stream_state{PA_STREAM_UNCONNECTED};
    // A socket took the connection: a server is there, if perhaps not answering.
    std::atomic<bool> reached{false};
    std::atomic<bool> realtime{false};
};

namespace {

PulseSink::Parts& parts_of(void* data) { return *static_cast<PulseSink::Parts*>(data); }

void on_context_state(pa_context* context, void* data) {
    const pa_context_state_t state = pa_context_get_state(context);
    // Authorizing is a passing state that begins once the connection is made, so it is kept in a
    // flag of its own, which a later failure does not clear.
    if (state == PA_CONTEXT_AUTHORIZING) parts_of(data).reached.store(true);
    parts_of(data).context_state.store(state, std::memory_order_release);
}

void on_stream_state(pa_stream* stream, void* data) {
    parts_of(data).stream_state.store(pa_stream_get_state(stream), std::memory_order_release);
}

void on_write(pa_stream*, std::size_t bytes, void* data) { parts_of(data).write(bytes); }

// Runs once on the loop thread, before any write is asked for.
void on_loop_started(pa_mainloop_api*, void* data) {
    parts_of(data).realtime.store(make_this_thread_realtime());
}

}  // namespace

bool PulseSink::Parts::connect(const SinkRequest& request) {
    bound_latency_variable();
    loop = pa_threaded_mainloop_new();
    // On this and later failures, what was already made stays in the members for the destructor to
    // release.
    if (!loop) return false;
    pa_threaded_mainloop_set_name(loop, "zindrav-pulse");
    pa_proplist* props = properties(request.identity, false);
    // Without a name of its own, libpulse names the client after the program.
    const std::string& name = request.identity.app_name;
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop),
                                           name.empty() ? nullptr : name.c_str(), props);
    // The context keeps a copy of the list, so ours is freed whether or not the context was made.
    pa_proplist_free(props);
    if (!context) return false;
    // Set before connecting, so that no state change is missed.
    pa_context_set_state_callback(context, on_context_state, this);
    // A server that is not running stays so: the game never starts one of its own.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    // Queued before the thread starts, so no lock is needed yet.
    pa_mainloop_api_once(pa_threaded_mainloop_get_api(loop), on_loop_started, this);
    return pa_threaded_mainloop_start(loop) == 0;
}

bool PulseSink::Parts::start_stream(const SinkRequest& request) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(request.frequency);
    spec.channels = sink_channels;
    pa_buffer_attr attr{};
    // All ones leaves a value to the server; fragsize matters to recording alone.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes_for(request.target_length, request.frequency);
    // A quarter of the target in whole frames, at least one: 3,840 bytes give 240 frames, or 960
    // bytes.
    attr.minreq = std::max<std::uint32_t>(attr.tlength / 4 / bytes_per_frame, 1) * bytes_per_frame;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The loop thread is running by now, so the stream must be made and connected under its lock.
    pa_threaded_mainloop_lock(loop);
    pa_proplist* props = properties(request.identity, true);
    const std::string name =
        request.identity.stream_name.empty() ? "sounds" : request.identity.stream_name;
    stream = pa_stream_new_with_proplist(context, name.c_str(), &spec, nullptr, props);
    pa_proplist_free(props);
    bool connected = false;
    if (stream) {
        pa_stream_set_state_callback(stream, on_stream_state, this);
        pa_stream_set_write_callback(stream, on_write, this);
        // With this flag the target length covers the whole latency, the device's own buffer
        // included, and not just the stream's queue.
        connected = pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY,
                                               nullptr, nullptr) == 0;
    }
    // Released before the caller waits, since the loop thread needs the lock to report the
    // stream's state.
    pa_threaded_mainloop_unlock(loop);
    return connected;
}

std::optional<bool> PulseSink::Parts::context_decided() const {
    switch (context_state.load(std::memory_order_acquire)) {
        case PA_CONTEXT_READY:
            return true;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            return false;
        default:
            return std::nullopt;
    }
}

std::optional<bool> PulseSink::Parts::stream_decided() const {
    // A lost connection settles it whatever the stream last reported. An undecided context does
    // not compare equal to false, so it falls through to the stream's state.
    if (context_decided() == false) return false;
    switch (stream_state.load(std::memory_order_acquire)) {
        case PA_STREAM_READY:
            return true;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            return false;
        default:
            return std::nullopt;
    }
}

// On libpulse's loop thread, with its lock held: straight into the server's own memory.
void PulseSink::Parts::write(std::size_t bytes) {
    // The server may be given its bytes in several pieces: 10,000 asked with 4,096 offered at a
    // time go out as 4,096, 4,096 and 1,808. A rest smaller than a frame is not written.
    while (bytes >= bytes_per_frame) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
        size -= size % bytes_per_frame;
        if (size == 0) {
            // Hands back the memory that begin_write lent, as nothing will be written to it.
            pa_stream_cancel_write(stream);
            return;
        }
        feed.fill(static_cast<std::uint8_t*>(data), size, static_cast<int>(size / bytes_per_frame));
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        // The sizes are unsigned, so a piece larger than the rest must not take the count below
        // zero.
        bytes -= std::min(size, bytes);
    }
}

// The callbacks are removed under the lock before anything is disconnected, so none runs on a
// half-destroyed object. The lock must be released before the stop, which waits for a thread that
// needs it to finish. The loop is freed last, because the stream and context work through it.
PulseSink::Parts::~Parts() {
    if (loop) pa_threaded_mainloop_lock(loop);
    if (stream) {
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    if (loop) {
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
    feed.callback_frames.store(0, std::memory_order_relaxed);
}

SinkOpening<PulseSink> PulseSink::open(const SinkRequest& request, DeviceFeed& feed,
                                       const SinkOpeningWait& wait) {
    auto parts = std::make_unique<Parts>(feed);
    const auto opened = [&]() -> bool {
        if (!parts->connect(request)) return false;
        if (!wait.until([&parts] { return parts->context_decided(); })) return false;
        // Reached with a ready context, which a stream needs before it can connect.
        return parts->start_stream(request) &&
               wait.until([&parts] { return parts->stream_decided(); });
    }();
    // Read on failure too, so the caller can tell a server that took the connection from none at
    // all.
    const bool server_there = parts->reached.load();
    if (!opened) return {nullptr, server_there};
    // The stream was connected without flags that let the server change the format, so the
    // requested one holds.
    const DeviceFormat format{request.frequency, signed_16_bit, sink_channels};
    return {std::unique_ptr<PulseSink>(new PulseSink(std::move(parts), format)), true};
}

PulseSink::PulseSink(std::unique_ptr<Parts> parts, DeviceFormat format)
    : m_parts(std::move(parts)), m_format(format) {}

// Defaulted here, where Parts is a complete type that unique_ptr can delete.
PulseSink::~PulseSink() = default;

// A state that is undecided does not count as lost.
bool PulseSink::lost() const { return m_parts->stream_decided() == false; }

}  // namespace zindrav
