// Close to exit of the real game, under its own X server with openbox and its own PulseAudio (or
// PipeWire, for the normal close), with each way of holding the device threads up, against a
// normal close on PulseAudio in the same run. Rounds are interleaved, so that the load of the
// machine falls on every case alike. A close is abandoned when the game ended without waiting
// for a device thread that had not let go by its deadline.
//   bench_close_time [--game PATH] [--rounds N] [--only "normal close,sound playing"]
#include <X11/keysym.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/command_options.h"
#include "filler_mappings.h"
#include "game_process.h"
#include "sound_server.h"
#include "stats.h"
#include "waiting.h"
#include "x_display.h"
#include "x_session.h"

namespace zindrav::bench {
namespace {

using std::chrono::milliseconds;
using Environment = sound_server::Environment;
using testing::filler_mappings;

const std::string title_prefix = "ZindraV.test";

// Twice the bound the game reads mapping files within.
constexpr std::size_t oversized = 8 * 1024 * 1024;
// Within the bound, but seconds of SDL's parse.
constexpr std::size_t large = 4 * 1024 * 1024 - 64 * 1024;
// Debian's own gamecontrollerdb.txt and SDL's community database are this size.
constexpr std::size_t real_size = 700 * 1024;
// exec takes no one variable longer than 128 KiB.
constexpr std::size_t variable_size = 100 * 1024;

// Files the cases name, made once for the run.
struct Fixtures {
    sound_server::TempDir dir{"zindrav-close"};
    std::string pipe = dir.path() + "/pipe";
    std::string exit_note = dir.path() + "/exit-note";
    std::string real_config = dir.path() + "/real";
    std::string large_config = dir.path() + "/large";
    std::string oversized_config = dir.path() + "/oversized";
    std::string variable = filler_mappings(variable_size);
    std::string sdl_pulse = "pulseaudio";

    Fixtures() {
        mkfifo(pipe.c_str(), 0600);
        write_config(real_config, real_size);
        write_config(large_config, large);
        write_config(oversized_config, oversized);
    }
    static void write_config(const std::string& home, std::size_t bytes) {
        std::filesystem::create_directories(home + "/zindrav");
        std::ofstream(home + "/zindrav/gamecontrollerdb.txt") << filler_mappings(bytes);
    }
};

struct Case {
    const char* name;
    // The variable the case sets, to the fixture's path or text; none for nullptr.
    const char* variable = nullptr;
    const std::string* (*fixture)(const Fixtures&) = nullptr;
    bool sound_stuck = false;
    sound_server::ServerKind server = sound_server::ServerKind::pulseaudio;
    // A sound started just before the close.
    bool sound_playing = false;
    // Spaces typed as a held key repeats them, leaving a backlog of pauses at the close.
    int held_spaces = 0;

    Environment environment(const Fixtures& fixtures) const {
        if (!variable) return {};
        return {{variable, *fixture(fixtures)}};
    }
};

struct Figures {
    std::vector<double> ms;
    int silent = 0;
    int unclean = 0;
    int abandoned = 0;
};

const std::string* pipe_path(const Fixtures& f) { return &f.pipe; }
const std::string* real(const Fixtures& f) { return &f.real_config; }
const std::string* large_file(const Fixtures& f) { return &f.large_config; }
const std::string* oversized_file(const Fixtures& f) { return &f.oversized_config; }
const std::string* variable(const Fixtures& f) { return &f.variable; }
const std::string* sdl_pulse(const Fixtures& f) { return &f.sdl_pulse; }

std::vector<Case> cases() {
    const char* home = "XDG_CONFIG_HOME";
    const auto pipewire = sound_server::ServerKind::pipewire;
    const auto pulseaudio = sound_server::ServerKind::pulseaudio;
    return {
        {"normal close (PulseAudio)"},
        {"normal close (PipeWire)", nullptr, nullptr, false, pipewire},
        {"a sound playing (PulseAudio)", nullptr, nullptr, false, pulseaudio, true},
        {"a sound playing (PipeWire)", nullptr, nullptr, false, pipewire, true},
        {"real-size mapping file (700 KiB)", home, real},
        {"large mapping file (3.94 MiB)", home, large_file},
        {"oversized mapping file (8 MiB)", home, oversized_file},
        {"100 KiB SDL_GAMECONTROLLERCONFIG", "SDL_GAMECONTROLLERCONFIG", variable},
        {"SDL_GAMECONTROLLERCONFIG_FILE names a pipe", "SDL_GAMECONTROLLERCONFIG_FILE", pipe_path},
        {"pads stuck (SDL_JOYSTICK_DEVICE names a pipe)", "SDL_JOYSTICK_DEVICE", pipe_path},
        {"server frozen, the game's own sound", nullptr, nullptr, true},
        // SDL's pulse driver waits for good on a frozen server at its close.
        {"sound stuck (SDL's pulse driver, server frozen)", "SDL_AUDIODRIVER", sdl_pulse, true},
        {"pads stuck, server frozen", "SDL_JOYSTICK_DEVICE", pipe_path, true},
        {"held space (25 repeats), a second into its backlog", nullptr, nullptr, false, pulseaudio,
         false, 25},
    };
}

Environment joined(Environment a, const Environment& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool has_stream(const sound_server::SoundServer& server, pid_t pid) {
    for (const auto& stream : server.sink_inputs()) {
        const auto id = stream.find("application.process.id");
        if (id != stream.end() && id->second == std::to_string(pid)) return true;
    }
    return false;
}

struct Closing {
    bool came_up = false;    // a window with its first row
    bool sounding = false;   // a stream in the server before the close
    bool clean = false;      // status 0 and nothing printed
    bool abandoned = false;  // ended without a device thread that had not let go
    double ms = 0;           // from the close to the end
};

// One game: started, its first row waited for, held up as the case says, closed.
Closing close_once(const std::string& game_path, const XDisplay& display, const Fixtures& fixtures,
                   const Case& c) {
    sound_server::SoundServer server(c.server);
    server.start();
    std::remove(fixtures.exit_note.c_str());
    const Environment notes = {{"LD_PRELOAD", ZINDRAV_EXIT_NOTE},
                               {"ZINDRAV_BENCH_EXIT_NOTE", fixtures.exit_note}};
    const Environment env =
        joined(joined(joined(server.client_environment(), display.client_environment()),
                      c.environment(fixtures)),
               notes);
    x11::GameProcess game(game_path, env, {}, {"SDL_AUDIODRIVER", "QT_QPA_PLATFORM"});
    x11::XSession x;
    Closing closing;
    closing.came_up = x.attach(title_prefix, game.pid(), milliseconds(30'000)) &&
                      sound_server::wait_until([&] { return x.box1() == x11::BoxLook::unlit; },
                                               milliseconds(30'000));
    if (!closing.came_up) {
        std::fprintf(stderr, "%s: the game did not come up\n%s", c.name, game.output().c_str());
        return closing;
    }
    closing.sounding = sound_server::wait_until([&] { return has_stream(server, game.pid()); },
                                                milliseconds(5'000));
    if (c.sound_stuck || c.sound_playing) {
        x.tap(XK_space);
        x.flush();
    }
    if (c.sound_stuck) server.freeze();
    for (int i = 0; i < c.held_spaces; ++i) {
        x.tap(XK_space);
        x.flush();
        // The usual auto-repeat, 25 a second.
        std::this_thread::sleep_for(milliseconds(40));
    }
    // The pads are starting, or parsing their mappings, by now; a held space's backlog is a
    // second into its nested pauses.
    std::this_thread::sleep_for(milliseconds(c.held_spaces > 0 ? 1000 : 300));
    const auto closed_at = Clock::now();
    x.send_close();
    while (game.alive() && Clock::now() - closed_at < std::chrono::seconds(30))
        std::this_thread::sleep_for(milliseconds(2));
    closing.ms = millis(Clock::now() - closed_at);
    const auto status = game.wait_for_exit(milliseconds(0));
    if (!status) game.kill_now();
    closing.clean =
        status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 && game.output().empty();
    closing.abandoned = std::filesystem::exists(fixtures.exit_note);
    server.resume();
    return closing;
}

std::vector<Case> chosen(const std::vector<Case>& all, const std::string& only) {
    if (only.empty()) return all;
    std::vector<Case> some;
    for (const Case& c : all) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = only.find(',', from);
            const std::string part = only.substr(from, comma - from);
            if (!part.empty() && std::string(c.name).find(part) != std::string::npos) {
                some.push_back(c);
                break;
            }
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    return some;
}

}  // namespace
}  // namespace zindrav::bench

int main(int argc, char** argv) {
    using namespace zindrav::bench;
    std::string game = ZINDRAV_GAME;
    int rounds = 5;
    // Parts of the names of the cases to run, split by commas; every case when empty.
    std::string only;
    zindrav::read_options_or_exit(
        argc, argv, 1, {{"--game", &game}, {"--rounds", &rounds}, {"--only", &only}},
        "bench_close_time [--game PATH] [--rounds N] [--only \"normal close,sound playing\"]");
    const XDisplay display;
    setenv("DISPLAY", display.name().c_str(), 1);
    const Fixtures fixtures;
    const std::vector<Case> all = chosen(cases(), only);
    std::vector<Figures> figures(all.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Closing closing = close_once(game, display, fixtures, all[i]);
            if (!closing.came_up) continue;
            figures[i].ms.push_back(closing.ms);
            if (!closing.sounding) ++figures[i].silent;
            if (!closing.clean) ++figures[i].unclean;
            if (closing.abandoned) ++figures[i].abandoned;
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    const double normal = median(figures.front().ms);
    std::printf("close to exit, %d interleaved rounds (game %s)\n", rounds, game.c_str());
    // "no sound": rounds whose game had no stream in the server 5 s after its first row.
    // "abandoned": closes that left a device thread behind, of all that came up.
    std::printf("%-48s %9s %9s %7s %8s %8s %10s\n", "case", "median", "max", "ratio", "no sound",
                "unclean", "abandoned");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Figures& f = figures[i];
        const double worst = f.ms.empty() ? 0.0 : *std::max_element(f.ms.begin(), f.ms.end());
        const std::string abandoned =
            std::to_string(f.abandoned) + "/" + std::to_string(f.ms.size());
        std::printf("%-48s %6.0f ms %6.0f ms %6.2fx %8d %8d %10s\n", all[i].name, median(f.ms),
                    worst, normal > 0 ? median(f.ms) / normal : 0.0, f.silent, f.unclean,
                    abandoned.c_str());
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Figures& f = figures[i];
        std::printf("RESULT close case=\"%s\" median_ms=%.0f abandoned=%d closes=%zu\n",
                    all[i].name, median(f.ms), f.abandoned, f.ms.size());
    }
    return 0;
}
