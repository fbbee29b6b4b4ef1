#include "sound/sound_output.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <malloc.h>

#include "sound/sink_choice.h"
#include "sound/sound_conversion.h"

namespace zindrav {

namespace {

// A sound in the device's format. The samples stay when the device closes, so that a device of
// the same format can play them again without converting them anew. Held by pointer: the mixer
// keeps the sound's address while it plays.
struct Converted {
    const std::uint8_t* key_data = nullptr;
    std::size_t key_size = 0;
    std::unique_ptr<MixSound> sound;

    bool is(ByteView wav) const { return key_data == wav.data() && key_size == wav.size(); }
    bool in_use() const { return sound->users.load(std::memory_order_acquire) > 0; }
};

std::optional<Converted> convert(ByteView wav, const DeviceFormat& device) {
    auto samples = convert_sound(wav, device);
    if (!samples) return std::nullopt;
    return Converted{wav.data(), wav.size(), std::make_unique<MixSound>(std::move(*samples))};
}

// A preloaded sound outlives the output, so one already in the device's format is played from
// where it is, at no cost in memory.
std::optional<Converted> prepare(ByteView wav, const DeviceFormat& device) {
    if (const auto as_is = playable_as_is(wav, device))
        return Converted{wav.data(), wav.size(), std::make_unique<MixSound>(*as_is)};
    return convert(wav, device);
}

}  // namespace

// Everything the keeper thread touches. The thread holds a share of it, so that a keeper that
// cannot let go of a stalled server may outlive the output safely.
struct SoundOutput::Shared {
    explicit Shared(Settings s) : settings(std::move(s)) {}

    void run();
    SinkRequest sink_request() const;
    bool is_lost();
    void open_device();
    void close_device();
    Converted* find_preloaded(ByteView wav);
    void convert_missing_preloads();
    void free_finished_transients();

    const Settings settings;

    // Between the keeper and stop(); publishes the device's opening too.
    WorkerStop stop;

    // The device and the sounds on it. The keeper holds it only to open, close or publish; the
    // caller of play() merely tries it, so that it never waits.
    std::mutex device_mutex;
    bool open = false;
    DeviceFormat format;
    DeviceFormat samples_format;
    std::vector<ByteView> sources;
    std::vector<Converted> preloaded;
    std::vector<Converted> transient;

    VoiceMixer mixer;
    DeviceFeed feed{mixer};
    std::unique_ptr<AudioSink> device;  // changed by the keeper only, under device_mutex
    SoundBackend backend = SoundBackend::sdl;
    std::atomic<bool> ready{false};
    std::atomic<int> times_opened{0};
};

void SoundOutput::Shared::run() {
    while (!stop.stop_requested()) {
        if (!open) {
            open_device();
        } else if (is_lost()) {
            // The next open waits a retry interval, so that a server that keeps failing is not
            // hammered.
            close_device();
        }
        stop.wait_for_stop(open ? settings.watch_interval : settings.retry_interval);
    }
    close_device();
    stop.mark_finished();
}

bool SoundOutput::Shared::is_lost() { return !device || device->lost(); }

SinkRequest SoundOutput::Shared::sink_request() const {
    return {.frequency = settings.frequency,
            .buffer_frames = settings.buffer_frames,
            .node_latency = settings.node_latency,
            .target_length = settings.target_length,
            .identity = settings.identity};
}

void SoundOutput::Shared::open_device() {
    const SinkOpeningWait wait{settings.open_limit, [this](std::chrono::milliseconds pause) {
                                   return stop.wait_for_stop(pause);
                               }};
    std::optional<ChosenSink> chosen =
        open_first_sink(settings.backends, sink_request(), feed, wait);
    if (!chosen) return;
    std::unique_ptr<AudioSink> opened_device = std::move(chosen->sink);
    const DeviceFormat opened = opened_device->format();
    std::vector<ByteView> todo;
    {
        const std::lock_guard lock(device_mutex);
        if (!(opened == samples_format)) {
            preloaded.clear();
            samples_format = opened;
        }
        for (ByteView wav : sources) {
            if (!find_preloaded(wav)) todo.push_back(wav);
        }
    }
    // Resampling is the slow part: done unlocked, while play() still drops what it is given,
    // and given up between two sounds once a stop is asked, so that the close need not wait for
    // all of it.
    std::vector<Converted> fresh;
    for (ByteView wav : todo) {
        if (stop.stop_requested()) return;
        if (auto converted = prepare(wav, opened)) fresh.push_back(std::move(*converted));
    }
    // Resampling leaves large freed buffers behind; hand them back rather than keep them all run.
    malloc_trim(0);
    {
        const std::lock_guard lock(device_mutex);
        for (Converted& sound : fresh) preloaded.push_back(std::move(sound));
        convert_missing_preloads();
        format = opened;
        device = std::move(opened_device);
        backend = chosen->backend;
        open = true;
        ready.store(true);
        times_opened.fetch_add(1);
    }
    stop.publish([] {});
}

void SoundOutput::Shared::close_device() {
    const std::lock_guard lock(device_mutex);
    if (!open) return;
    ready.store(false);
    open = false;
    device.reset();
    mixer.clear();
    transient.clear();
}

Converted* SoundOutput::Shared::find_preloaded(ByteView wav) {
    const auto found = std::find_if(preloaded.begin(), preloaded.end(),
                                    [wav](const Converted& sound) { return sound.is(wav); });
    return found == preloaded.end() ? nullptr : &*found;
}

// Sources added while the keeper was converting the others.
void SoundOutput::Shared::convert_missing_preloads() {
    for (ByteView wav : sources) {
        if (find_preloaded(wav)) continue;
        if (auto converted = prepare(wav, samples_format))
            preloaded.push_back(std::move(*converted));
    }
}

void SoundOutput::Shared::free_finished_transients() {
    std::erase_if(transient, [](const Converted& sound) { return !sound.in_use(); });
}

SoundOutput::SoundOutput(std::vector<ByteView> preloads) : SoundOutput(std::move(preloads), {}) {}

SoundOutput::SoundOutput(std::vector<ByteView> preloads, Settings settings)
    : m_shared(std::make_shared<Shared>(std::move(settings))) {
    m_shared->sources = std::move(preloads);
    m_keeper = std::thread([shared = m_shared] { shared->run(); });
}

SoundOutput::~SoundOutput() { stop(); }

bool SoundOutput::is_open() const { return m_shared->ready.load(); }

bool SoundOutput::wait_until_open(std::chrono::milliseconds limit) {
    Shared& shared = *m_shared;
    shared.stop.wait_for_change(limit, [&shared] { return shared.ready.load(); });
    return shared.ready.load();
}

std::optional<SoundOutput::DeviceFormat> SoundOutput::device_format() const {
    const std::lock_guard lock(m_shared->device_mutex);
    if (!m_shared->open) return std::nullopt;
    return m_shared->format;
}

std::optional<SoundBackend> SoundOutput::backend() const {
    const std::lock_guard lock(m_shared->device_mutex);
    if (!m_shared->open) return std::nullopt;
    return m_shared->backend;
}

int SoundOutput::buffer_frames() const {
    return m_shared->feed.callback_frames.load(std::memory_order_relaxed);
}

int SoundOutput::times_opened() const { return m_shared->times_opened.load(); }

int SoundOutput::sounds_playing() const {
    const std::lock_guard lock(m_shared->device_mutex);
    return m_shared->open ? m_shared->mixer.playing() : 0;
}

void SoundOutput::preload(ByteView wav) {
    Shared& shared = *m_shared;
    const std::lock_guard lock(shared.device_mutex);
    if (std::find_if(shared.sources.begin(), shared.sources.end(), [wav](ByteView source) {
            return source.data() == wav.data() && source.size() == wav.size();
        }) == shared.sources.end()) {
        shared.sources.push_back(wav);
    }
    if (!shared.open) return;
    shared.convert_missing_preloads();
}

void SoundOutput::play(ByteView wav) {
    Shared& shared = *m_shared;
    const std::unique_lock lock(shared.device_mutex, std::try_to_lock);
    if (!lock.owns_lock() || !shared.open) return;
    if (Converted* sound = shared.find_preloaded(wav)) {
        shared.mixer.start(*sound->sound);
        return;
    }
    shared.free_finished_transients();
    auto converted = convert(wav, shared.format);
    if (!converted || !shared.mixer.start(*converted->sound)) return;
    shared.transient.push_back(std::move(*converted));
}

void SoundOutput::halt() {
    Shared& shared = *m_shared;
    const std::unique_lock lock(shared.device_mutex, std::try_to_lock);
    if (lock.owns_lock() && shared.open) shared.mixer.halt();
}

void SoundOutput::ask_to_stop() { m_shared->stop.ask(); }

bool SoundOutput::wait_until_stopped(std::chrono::steady_clock::time_point deadline) {
    return m_shared->stop.finish(m_keeper, deadline);
}

bool SoundOutput::stop(std::chrono::milliseconds limit) {
    ask_to_stop();
    return wait_until_stopped(std::chrono::steady_clock::now() + limit);
}

}  // namespace zindrav
