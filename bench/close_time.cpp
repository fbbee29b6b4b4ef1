// Close to exit of the real game, under its own X server with openbox and its own PulseAudio,
// with each way of holding the device threads up, against a normal close in the same run. Rounds
// are interleaved, so that the load of the machine falls on every case alike.
//   bench_close_time [--game PATH] [--rounds N]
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
    std::string real_config = dir.path() + "/real";
    std::string large_config = dir.path() + "/large";
    std::string oversized_config = dir.path() + "/oversized";
    std::string variable = filler_mappings(variable_size);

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
};

const std::string* pipe_path(const Fixtures& f) { return &f.pipe; }
const std::string* real(const Fixtures& f) { return &f.real_config; }
const std::string* large_file(const Fixtures& f) { return &f.large_config; }
const std::string* oversized_file(const Fixtures& f) { return &f.oversized_config; }
const std::string* variable(const Fixtures& f) { return &f.variable; }

std::vector<Case> cases() {
    const char* home = "XDG_CONFIG_HOME";
    return {
        {"normal close"},
        {"real-size mapping file (700 KiB)", home, real},
        {"large mapping file (3.94 MiB)", home, large_file},
        {"oversized mapping file (8 MiB)", home, oversized_file},
        {"100 KiB SDL_GAMECONTROLLERCONFIG", "SDL_GAMECONTROLLERCONFIG", variable},
        {"SDL_GAMECONTROLLERCONFIG_FILE names a pipe", "SDL_GAMECONTROLLERCONFIG_FILE", pipe_path},
        {"pads stuck (SDL_JOYSTICK_DEVICE names a pipe)", "SDL_JOYSTICK_DEVICE", pipe_path},
        {"sound stuck (server frozen)", nullptr, nullptr, true},
        {"sound and pads stuck", "SDL_JOYSTICK_DEVICE", pipe_path, true},
        {"held space (25 repeats), a second into its backlog", nullptr, nullptr, false, 25},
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
    bool came_up = false;   // a window with its first row
    bool sounding = false;  // a stream in the server before the close
    bool clean = false;     // status 0 and nothing printed
    double ms = 0;          // from the close to the end
};

// One game: started, its first row waited for, held up as the case says, closed.
Closing close_once(const std::string& game_path, const XDisplay& display, const Fixtures& fixtures,
                   const Case& c) {
    sound_server::SoundServer server(sound_server::ServerKind::pulseaudio);
    server.start();
    const Environment env = joined(
        joined(server.client_environment(), display.client_environment()), c.environment(fixtures));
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
    if (c.sound_stuck) {
        x.tap(XK_space);
        x.flush();
        server.freeze();
    }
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
    server.resume();
    return closing;
}

}  // namespace
}  // namespace zindrav::bench

int main(int argc, char** argv) {
    using namespace zindrav::bench;
    std::string game = ZINDRAV_GAME;
    int rounds = 5;
    zindrav::read_options_or_exit(argc, argv, 1, {{"--game", &game}, {"--rounds", &rounds}},
                                  "bench_close_time [--game PATH] [--rounds N]");
    const XDisplay display;
    setenv("DISPLAY", display.name().c_str(), 1);
    const Fixtures fixtures;
    const std::vector<Case> all = cases();
    std::vector<Figures> figures(all.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Closing closing = close_once(game, display, fixtures, all[i]);
            if (!closing.came_up) continue;
            figures[i].ms.push_back(closing.ms);
            if (!closing.sounding) ++figures[i].silent;
            if (!closing.clean) ++figures[i].unclean;
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    const double normal = median(figures.front().ms);
    std::printf("close to exit, %d interleaved rounds (game %s)\n", rounds, game.c_str());
    // "no sound": rounds whose game had no stream in the server 5 s after its first row.
    std::printf("%-48s %9s %9s %7s %8s %8s\n", "case", "median", "max", "ratio", "no sound",
                "unclean");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Figures& f = figures[i];
        const double worst = f.ms.empty() ? 0.0 : *std::max_element(f.ms.begin(), f.ms.end());
        std::printf("%-48s %6.0f ms %6.0f ms %6.2fx %8d %8d\n", all[i].name, median(f.ms), worst,
                    normal > 0 ? median(f.ms) / normal : 0.0, f.silent, f.unclean);
    }
    return 0;
}
