#include "input/pad_reader.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "common/sdl_setup.h"
#include "input/mapping_file.h"
#include "input/mapping_text.h"
#include "input/pad_nodes.h"
#include "input/pad_translator.h"
#include "input/stop_signal.h"

namespace zindrav {

namespace {

// Every joystick and controller event lies in this block of SDL's event types.
constexpr Uint32 first_pad_event = SDL_JOYAXISMOTION;
constexpr Uint32 last_pad_event = SDL_JOYAXISMOTION + 0xFF;

// May wait on a device for as long as it likes: no lock is held, so the sound never waits for it.
bool start_subsystem() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

void stop_subsystem() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

bool comes_or_goes(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            return true;
        default:
            return false;
    }
}

std::vector<std::string_view> file_lines(const std::optional<std::string>& text) {
    if (!text) return {};
    return platform_lines(*text, SDL_GetPlatform());
}

}  // namespace

// Everything the thread touches; it holds a share, so that a thread that cannot finish may
// outlive the reader.
struct PadReader::Shared {
    Shared(std::shared_ptr<PressGate> p, Settings s)
        : presses(std::move(p)), settings(std::move(s)) {}

    struct Pumped {
        bool acted = false;  // the player did something on a pad
        bool devices_changed = false;
    };
    struct Wait {
        std::chrono::milliseconds timeout;
        bool listen;  // to the pads' nodes
    };

    void run();
    void add_mappings();
    bool add_lines(const std::vector<std::string_view>& lines);
    void serve(PadTranslator& translator);
    Pumped pump(PadTranslator& translator);
    void watch_nodes(const PadTranslator& translator);
    Wait plan(const PadTranslator& translator, bool noise) const;
    PadNodes::Wake wait(const Wait& next);
    void publish(bool up);

    const std::shared_ptr<PressGate> presses;
    const Settings settings;

    WorkerStop stop;  // also guards started and running
    StopSignal wake;  // a stop was asked for, for the wait in poll()
    bool started = false;
    bool running = false;
    std::atomic<int> open_pads{0};
    std::chrono::steady_clock::time_point last_action;
    PadNodes nodes;  // the thread's own
};

void PadReader::Shared::run() {
    const bool up = start_subsystem();
    if (up) add_mappings();
    publish(up);
    if (up) {
        PadTranslator translator;
        serve(translator);
        translator.close_all();
        nodes.keep_only({});
        open_pads.store(0);
        stop_subsystem();
    }
    // SDL frees its per-thread data (its error text) only for threads it made itself.
    SDL_TLSCleanup();
    stop.mark_finished();
}

// In the order that lets a later source override an earlier one, as SDL ranks them when it reads
// the variables itself: the variable's file, the player's file, then the variable.
void PadReader::Shared::add_mappings() {
    const MappingVariables& variables = mapping_variables();
    if (!add_lines(file_lines(read_mapping_file(variables.file)))) return;
    if (!add_lines(file_lines(read_mapping_file(settings.mapping_file)))) return;
    if (variables.mappings.size() <= mapping_size_limit) add_lines(all_lines(variables.mappings));
}

// SDL's parse of a large file takes seconds; a stop cuts it short. False once a stop is asked.
bool PadReader::Shared::add_lines(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines) {
        if (stop.stop_requested()) return false;
        SDL_GameControllerAddMapping(std::string(line).c_str());
    }
    return true;
}

void PadReader::Shared::serve(PadTranslator& translator) {
    PadNodes::Wake woke = PadNodes::Wake::timeout;
    do {
        const Pumped pumped = pump(translator);
        if (pumped.acted) last_action = std::chrono::steady_clock::now();
        if (pumped.devices_changed) watch_nodes(translator);
        open_pads.store(static_cast<int>(translator.open_count()));
        woke = wait(plan(translator, woke == PadNodes::Wake::node && !pumped.acted));
    } while (woke != PadNodes::Wake::stop);
}

void PadReader::Shared::watch_nodes(const PadTranslator& translator) {
    // Without the eventfd a stop could not end a wait in poll(): every pad stays unwatched.
    if (wake.fd() < 0) return;
    std::vector<int> ids;
    for (const auto& [id, joystick] : translator.joysticks()) {
        ids.push_back(id);
        nodes.watch(id, SDL_JoystickPath(joystick));
    }
    nodes.keep_only(ids);
}

PadReader::Shared::Wait PadReader::Shared::plan(const PadTranslator& translator, bool noise) const {
    if (translator.open_count() == 0) return {settings.idle_pace, false};
    const bool active = std::chrono::steady_clock::now() - last_action < settings.active_for;
    const std::chrono::milliseconds pace = active ? settings.active_pace : settings.resting_pace;
    // A pad that reports while left alone (a stick's or a sensor's noise) wakes the thread once a
    // pace, as pacing would, for as long as it keeps reporting.
    if (noise) return {pace, false};
    // With every pad's node watched, a report wakes the thread at once; the timeout only looks
    // for pads plugged in.
    if (!active && nodes.watched() == translator.open_count()) return {settings.idle_pace, true};
    return {pace, true};
}

PadReader::Shared::Pumped PadReader::Shared::pump(PadTranslator& translator) {
    SDL_PumpEvents();
    const KeyHandler press = [this](const KeyPress& key) { presses->deliver(key); };
    constexpr int batch = 32;
    SDL_Event events[batch];
    int count = 0;
    Pumped pumped;
    while ((count = SDL_PeepEvents(events, batch, SDL_GETEVENT, first_pad_event, last_pad_event)) >
           0) {
        for (int i = 0; i < count; ++i) {
            pumped.devices_changed = pumped.devices_changed || comes_or_goes(events[i]);
            pumped.acted = translator.handle(events[i], press) || pumped.acted;
        }
    }
    // The sound's device notices are read by no one. While the pads hold SDL's event queue open,
    // each of the sound's tries to open a device would add to it for good.
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    return pumped;
}

PadNodes::Wake PadReader::Shared::wait(const Wait& next) {
    if (wake.fd() < 0) {
        return stop.wait_for_stop(next.timeout) ? PadNodes::Wake::stop : PadNodes::Wake::timeout;
    }
    const PadNodes::Wake woke = nodes.wait(wake.fd(), next.timeout, next.listen);
    if (woke != PadNodes::Wake::stop) return woke;
    return stop.stop_requested() ? PadNodes::Wake::stop : PadNodes::Wake::timeout;
}

void PadReader::Shared::publish(bool up) {
    stop.publish([this, up] {
        started = true;
        running = up;
    });
}

PadReader::PadReader(KeyHandler deliver) : PadReader(std::move(deliver), default_settings()) {}

PadReader::PadReader(KeyHandler deliver, Settings settings)
    : PadReader(std::make_shared<PressGate>(std::move(deliver)), std::move(settings)) {}

PadReader::PadReader(std::shared_ptr<PressGate> presses, Settings settings)
    : m_shared(std::make_shared<Shared>(std::move(presses), std::move(settings))) {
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
    const bool finished = shared.stop.wait_for_change(limit, [&shared] { return shared.started; });
    return !finished && shared.stop.locked([&shared] { return shared.running; });
}

int PadReader::open_pads() const { return m_shared->open_pads.load(); }

void PadReader::ask_to_stop() {
    Shared& shared = *m_shared;
    shared.presses->close();
    shared.stop.ask();
    shared.wake.notify_all();
}

bool PadReader::wait_until_stopped(std::chrono::steady_clock::time_point deadline) {
    return m_shared->stop.finish(m_thread, deadline);
}

bool PadReader::stop(std::chrono::milliseconds limit) {
    ask_to_stop();
    return wait_until_stopped(std::chrono::steady_clock::now() + limit);
}

}  // namespace zindrav
