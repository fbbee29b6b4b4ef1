#include "pad_reader.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "mapping_file.h"
#include "pad_translator.h"
#include "sdl_subsystems.h"
#include "worker_stop.h"

namespace zindrav {

namespace {

// Every joystick and controller event lies in this block of SDL's event types.
constexpr Uint32 first_pad_event = SDL_JOYAXISMOTION;
constexpr Uint32 last_pad_event = SDL_JOYAXISMOTION + 0xFF;

bool start_subsystem() {
    const std::lock_guard lock(sdl_subsystem_mutex());
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game's window is Qt's, never SDL's: without this SDL hears pads only when its own
    // window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void stop_subsystem() {
    const std::lock_guard lock(sdl_subsystem_mutex());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void add_mappings(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    SDL_GameControllerAddMappingsFromFile(path.c_str());
}

}  // namespace

// Everything the thread touches; it holds a share, so that a thread that cannot finish may
// outlive the reader.
struct PadReader::Shared {
    Shared(Deliver d, Settings s) : deliver(std::move(d)), settings(std::move(s)) {}

    void run();
    // True when the player did something on a pad.
    bool pump(PadTranslator& translator);
    std::chrono::milliseconds pace(const PadTranslator& translator) const;
    void send(const KeyPress& press);
    // Waits one pace; false once a stop was asked for.
    bool wait(std::chrono::milliseconds pace);
    void publish(bool up);

    std::mutex deliver_mutex;  // held while delivering, so that stop() cuts it off for good
    Deliver deliver;
    const Settings settings;

    std::mutex state_mutex;
    std::condition_variable wake;     // a stop was asked for
    std::condition_variable changed;  // started, failed or finished
    bool stopping = false;
    bool started = false;
    bool running = false;
    bool finished = false;
    std::atomic<int> open_pads{0};
    std::chrono::steady_clock::time_point last_action;
};

void PadReader::Shared::run() {
    const bool up = start_subsystem();
    if (up) add_mappings(settings.mapping_file);
    publish(up);
    if (up) {
        PadTranslator translator;
        do {
            if (pump(translator)) last_action = std::chrono::steady_clock::now();
            open_pads.store(static_cast<int>(translator.open_count()));
        } while (wait(pace(translator)));
        translator.close_all();
        open_pads.store(0);
        stop_subsystem();
    }
    // SDL frees its per-thread data (its error text) only for threads it made itself.
    SDL_TLSCleanup();
    {
        const std::lock_guard lock(state_mutex);
        finished = true;
    }
    changed.notify_all();
}

std::chrono::milliseconds PadReader::Shared::pace(const PadTranslator& translator) const {
    if (translator.open_count() == 0) return settings.idle_pace;
    const bool active = std::chrono::steady_clock::now() - last_action < settings.active_for;
    return active ? settings.active_pace : settings.resting_pace;
}

bool PadReader::Shared::pump(PadTranslator& translator) {
    SDL_PumpEvents();
    const PadTranslator::Press press = [this](const KeyPress& key) { send(key); };
    constexpr int batch = 32;
    SDL_Event events[batch];
    int count = 0;
    bool acted = false;
    while ((count = SDL_PeepEvents(events, batch, SDL_GETEVENT, first_pad_event, last_pad_event)) >
           0) {
        for (int i = 0; i < count; ++i) acted = translator.handle(events[i], press) || acted;
    }
    // The sound's device notices are read by no one. While the pads hold SDL's event queue open,
    // each of the sound's tries to open a device would add to it for good.
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    return acted;
}

void PadReader::Shared::send(const KeyPress& press) {
    const std::lock_guard lock(deliver_mutex);
    if (deliver) deliver(press);
}

bool PadReader::Shared::wait(std::chrono::milliseconds pace) {
    std::unique_lock lock(state_mutex);
    return !wake.wait_for(lock, pace, [this] { return stopping; });
}

void PadReader::Shared::publish(bool up) {
    {
        const std::lock_guard lock(state_mutex);
        started = true;
        running = up;
    }
    changed.notify_all();
}

PadReader::PadReader(Deliver deliver) : PadReader(std::move(deliver), default_settings()) {}

PadReader::PadReader(Deliver deliver, Settings settings)
    : m_shared(std::make_shared<Shared>(std::move(deliver), std::move(settings))) {
    m_thread = std::thread([shared = m_shared] { shared->run(); });
}

PadReader::~PadReader() { stop(); }

PadReader::Settings PadReader::default_settings() {
    Settings settings;
    settings.mapping_file = mapping_file_path();
    return settings;
}

bool PadReader::wait_until_running(std::chrono::milliseconds limit) {
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.state_mutex);
    shared.changed.wait_for(lock, limit, [&shared] { return shared.started || shared.finished; });
    return shared.running && !shared.finished;
}

int PadReader::open_pads() const { return m_shared->open_pads.load(); }

bool PadReader::stop(std::chrono::milliseconds limit) {
    if (!m_thread.joinable()) return true;
    Shared& shared = *m_shared;
    {
        const std::lock_guard lock(shared.deliver_mutex);
        shared.deliver = nullptr;
    }
    return stop_worker(m_thread, shared, limit);
}

}  // namespace zindrav
