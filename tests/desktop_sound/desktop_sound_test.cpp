// The real game under Xvfb against a private PipeWire or PulseAudio: what it plays is recorded
// from the null sink's monitor, and the server is frozen, killed or started late around it.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "filler_mappings.h"
#include "game_process.h"
#include "recording.h"
#include "sound_match.h"
#include "sound_server.h"
#include "thread_schedule.h"
#include "x_session.h"

namespace zindrav {
namespace {

using namespace sound_server;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using x11::BoxLook;

const std::string title_prefix = "ZindraV.test";
const unsigned long arrows[] = {XK_Up, XK_Down, XK_Left, XK_Right};

// Bounds that a loaded machine meets with room to spare, far below what a game that waits for the
// server takes (30 s to show the window, 11.7 s to close).
// The window's bound has room for a sanitized build beside a soak and a package build (5 s did
// not).
constexpr milliseconds window_limit{15'000};
constexpr milliseconds close_limit{2'000};
constexpr milliseconds return_limit{3'000};
constexpr milliseconds stream_limit{10'000};
constexpr milliseconds sound_limit{4'000};
constexpr milliseconds space_pause_and_more{500};
// Three of the sound's looks for a server, which come a second apart, and some.
constexpr milliseconds three_retries{3'500};

// A sound is over once the monitor has been quiet this long after it.
constexpr std::size_t quiet_after = SoundServer::sink_rate * 3 / 10;
constexpr std::size_t join_frames = SoundServer::sink_rate / 10;
constexpr float audible = 0.005f;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename Condition>
bool wait_until(Condition condition, milliseconds limit, milliseconds period = milliseconds(20)) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(period);
    }
}

// The game started with the server's runtime directory and bus, as a desktop session starts it,
// and SDL left to pick its driver; through the launcher's command when one is given.
struct Game {
    x11::GameProcess process;
    x11::XSession x;

    explicit Game(const SoundServer& server, const Environment& extra = {},
                  const std::vector<std::string>& launcher = {})
        : process(launcher.empty() ? ZINDRAV_GAME : launcher.front(),
                  joined(server.client_environment(), extra), launched(launcher),
                  {"SDL_AUDIODRIVER"}) {}

    static Environment joined(Environment env, const Environment& extra) {
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }
    static std::vector<std::string> launched(const std::vector<std::string>& launcher) {
        if (launcher.empty()) return {};
        std::vector<std::string> arguments(launcher.begin() + 1, launcher.end());
        arguments.push_back(ZINDRAV_GAME);
        return arguments;
    }

    bool attach(milliseconds limit) { return x.attach(title_prefix, process.pid(), limit); }
    bool wait_for_unlit_row() {
        return wait_until([&] { return x.box1() == BoxLook::unlit; }, window_limit);
    }
    void tap(unsigned long keysym) {
        x.tap(keysym);
        x.flush();
    }
    // Box 1 once it has shown the same look for 150 ms.
    std::optional<BoxLook> settled_box1() {
        std::optional<BoxLook> last = x.box1();
        auto since = Clock::now();
        const auto deadline = since + window_limit;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(20));
            const auto look = x.box1();
            if (look != last) {
                last = look;
                since = Clock::now();
            } else if (Clock::now() - since >= milliseconds(150)) {
                return last;
            }
        }
        return std::nullopt;
    }
};

struct Closed {
    std::optional<int> status;
    double seconds = 0.0;
    std::string output;
};

// The window manager's close, and how the game ended.
Closed close_game(Game& game) {
    const auto start = Clock::now();
    game.x.send_close();
    Closed closed;
    closed.status = game.process.wait_for_exit(close_limit);
    closed.seconds = seconds_since(start);
    closed.output = game.process.output();
    return closed;
}

void expect_clean_exit(const Closed& closed) {
    ASSERT_TRUE(closed.status) << "still running " << close_limit.count() << " ms after the close";
    EXPECT_TRUE(WIFEXITED(*closed.status) && WEXITSTATUS(*closed.status) == 0)
        << x11::describe_status(*closed.status);
    EXPECT_EQ(closed.output, "");
}

// The stream the game plays into the server, once it has one.
std::optional<Properties> game_stream(const SoundServer& server, pid_t pid, milliseconds limit) {
    std::optional<Properties> found;
    wait_until(
        [&] {
            for (const auto& stream : server.sink_inputs()) {
                const auto id = stream.find("application.process.id");
                if (id != stream.end() && id->second == std::to_string(pid)) found = stream;
            }
            return found.has_value();
        },
        limit, milliseconds(100));
    return found;
}

// The stretch of sound that began after `from` once it is over, joined across short quiet.
std::optional<Segment> next_sound(const MonitorRecording& recording, std::size_t from,
                                  milliseconds limit) {
    std::optional<Segment> found;
    wait_until(
        [&] {
            const auto samples = recording.mono();
            if (samples.size() <= from) return false;
            const std::vector<float> after(samples.begin() + static_cast<long>(from),
                                           samples.end());
            const auto segments = find_segments(after, audible, join_frames);
            if (segments.empty() || after.size() - segments.back().end < quiet_after) return false;
            found = Segment{from + segments.front().begin, from + segments.back().end};
            return true;
        },
        limit);
    return found;
}

class DesktopSound : public ::testing::TestWithParam<ServerKind> {};

// The pads' start-up stuck on a named pipe that nobody writes, in SDL itself: named as the
// mapping file, and as a joystick device (SDL opens that for good, whatever the game reads).
Environment stuck_pads(const SoundServer& server) {
    const std::string pipe = server.runtime_dir() + "/stuck-pad";
    if (mkfifo(pipe.c_str(), 0600) != 0 && errno != EEXIST) ADD_FAILURE() << "no pipe " << pipe;
    return {{"SDL_GAMECONTROLLERCONFIG_FILE", pipe}, {"SDL_JOYSTICK_DEVICE", pipe}};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::unique_ptr<Game> start_attached_game(const SoundServer& server) {
    auto game = std::make_unique<Game>(server);
    if (!game->attach(window_limit) || !game->wait_for_unlit_row()) {
        ADD_FAILURE() << "no window with an unlit first row; output:\n" << game->process.output();
        return nullptr;
    }
    return game;
}

std::vector<float> reference(const std::string& name) {
    return load_wav_mono(std::string(ZINDRAV_ASSETS_DIR) + "/sounds/" + name + ".wav",
                         SoundServer::sink_rate);
}

// Arrows are pressed until a wrong one has sounded the error and a correct one the click, each
// heard whole; box 1 tells which was which: it lights on a correct first arrow, stays lit on a
// later correct one and goes unlit on a wrong one. Each sound is compared with its WAV as the
// server resampled it. A loaded machine may put a gap into one play (the benchmarks count those),
// and PipeWire 1.4's pulse server puts one quantum of silence into about a third of the error
// sounds at the game's buffer length: the rest of the sound then comes late, which spoils the
// correlation of the whole but not of its windows. So a sound must arrive whole once, and every
// play must at least be the right sound, window by window.
TEST_P(DesktopSound, ErrorSoundAndHitClickArriveWhole) {
    SoundServer server(GetParam());
    server.start();
    MonitorRecording recording(server);
    auto game = start_attached_game(server);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game_stream(server, game->process.pid(), stream_limit)) << server.logs();

    const std::vector<float> error_sound = reference("error");
    const std::vector<float> hit_sound = reference("hit");
    int whole_errors = 0;
    int whole_hits = 0;
    for (int press = 0; press < 16 && (whole_errors == 0 || whole_hits == 0); ++press) {
        const auto before = game->x.box1();
        const std::size_t from = recording.frames();
        game->tap(arrows[press % 4]);
        const auto sound = next_sound(recording, from, sound_limit);
        const auto after = game->settled_box1();
        ASSERT_TRUE(before && after);
        // The stream shows a moment before the output takes sounds and before the server has
        // linked it to the sink: the first may be dropped or cut.
        if (press == 0) continue;
        ASSERT_TRUE(sound) << "press " << press << " sounded nothing; box 1 went "
                           << x11::name_of(*before) << " -> " << x11::name_of(*after) << ", "
                           << recording.frames() - from << " frames recorded since";
        const bool hit = *after == BoxLook::lit;
        const std::vector<float>& played = hit ? hit_sound : error_sound;
        const Match match = compare(recording.mono(), *sound, played, SoundServer::sink_rate / 20);
        const std::string what = std::string(hit ? "hit click" : "error sound") + ", press " +
                                 std::to_string(press) + ": " + match.describe();
        std::printf("%s, %s\n", name_of(GetParam()), what.c_str());
        // Another rate, format or sound would not correlate at all, not even window by window.
        EXPECT_GT(match.window_correlation, 0.5) << what;
        // Not longer than the WAV: nothing was inserted into it.
        const double extra =
            static_cast<double>(sound->end - sound->begin) - static_cast<double>(played.size());
        const bool whole = match.whole() && extra < SoundServer::sink_rate * 0.02;
        if (whole) ++(hit ? whole_hits : whole_errors);
    }
    EXPECT_GT(whole_errors, 0) << "no error sound arrived whole";
    EXPECT_GT(whole_hits, 0) << "no hit click arrived whole";
    expect_clean_exit(close_game(*game));
}

struct StartCase {
    const char* name;
    std::function<void(SoundServer&)> prepare;
};

// The window shows as soon with a server that does not answer as with none at all.
TEST_P(DesktopSound, FrozenServerDoesNotDelayTheWindow) {
    const StartCase cases[] = {
        {"no server", [](SoundServer&) {}},
        {"server frozen",
         [](SoundServer& s) {
             s.start();
             s.freeze();
         }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundServer server(GetParam());
        c.prepare(server);
        const auto start = Clock::now();
        Game game(server);
        const bool shown = game.attach(window_limit);
        const double seconds = seconds_since(start);
        std::printf("%s, %s: window viewable after %.2f s\n", name_of(GetParam()), c.name, seconds);
        EXPECT_TRUE(shown) << "no window within " << window_limit.count() << " ms";
        if (!shown) continue;
        server.resume();
        expect_clean_exit(close_game(game));
    }
}

struct ReturnCase {
    const char* name;
    bool start_before_game;
    bool pads_stuck;
};

// Keys pressed after the server is back are heard within 3 s, whether it was restarted during
// play or started after the game, and whatever the pads' start-up is stuck on.
TEST_P(DesktopSound, SoundReturnsWhenTheServerIsBack) {
    const ReturnCase cases[] = {{"restarted during play", true, false},
                                {"started after the game", false, false},
                                {"restarted during play, the pads stuck at start-up", true, true}};
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundServer server(GetParam());
        if (c.start_before_game) server.start();
        Game game(server, c.pads_stuck ? stuck_pads(server) : Environment{});
        ASSERT_TRUE(game.attach(window_limit) && game.wait_for_unlit_row());
        if (c.start_before_game) {
            ASSERT_TRUE(game_stream(server, game.process.pid(), stream_limit));
            server.kill();
            server.restart();
        } else {
            server.start();
        }
        const auto back = Clock::now();
        MonitorRecording recording(server);
        bool heard = false;
        int press = 0;
        // Keys until 3 s after the server is back; a second more for the last one to be recorded.
        wait_until(
            [&] {
                heard = !find_segments(recording.mono(), audible, join_frames).empty();
                if (!heard && Clock::now() - back < return_limit) game.tap(arrows[press++ % 4]);
                return heard;
            },
            return_limit + milliseconds(1000), milliseconds(250));
        std::printf("%s, %s: %s %.2f s after the server was back (%d keys)\n", name_of(GetParam()),
                    c.name, heard ? "sound heard" : "still silent", seconds_since(back), press);
        EXPECT_TRUE(heard) << "no sound within " << return_limit.count()
                           << " ms of the server being back";
        expect_clean_exit(close_game(game));
    }
}

struct CloseCase {
    const char* name;
    std::function<void(SoundServer&, Game&)> before_close;
    bool start_server;
};

// The close never waits for the server: status 0, nothing printed, and an end well within the
// bound whether the server is frozen, gone or was never there.
TEST_P(DesktopSound, ClosingEndsPromptlyWhateverTheServerDoes) {
    const CloseCase cases[] = {
        {"server frozen just after a key",
         [](SoundServer& s, Game& g) {
             g.tap(XK_space);
             s.freeze();
         },
         true},
        {"server killed, then a key played into the lost device",
         [](SoundServer& s, Game& g) {
             s.kill();
             g.tap(XK_space);
             // The space press blanks the row and deals a new one: the key has been handled.
             ASSERT_TRUE(wait_until([&] { return g.x.box1() == BoxLook::blank; }, window_limit));
             ASSERT_TRUE(g.wait_for_unlit_row());
         },
         true},
        {"server never there", [](SoundServer&, Game&) {}, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundServer server(GetParam());
        if (c.start_server) server.start();
        Game game(server);
        ASSERT_TRUE(game.attach(window_limit) && game.wait_for_unlit_row());
        if (c.start_server) {
            ASSERT_TRUE(game_stream(server, game.process.pid(), stream_limit));
        }
        c.before_close(server, game);
        const Closed closed = close_game(game);
        std::printf("%s, %s: %s %.2f s after the close\n", name_of(GetParam()), c.name,
                    closed.status ? "ended" : "still running", closed.seconds);
        expect_clean_exit(closed);
    }
}

// A mapping file within the game's bound that still takes SDL seconds to parse, in a config
// folder of its own.
Environment large_mapping_file(const SoundServer& server) {
    const std::string config = server.runtime_dir() + "/config";
    std::filesystem::create_directories(config + "/zindrav");
    std::ofstream(config + "/zindrav/gamecontrollerdb.txt")
        << testing::filler_mappings(3 * 1024 * 1024);
    return {{"XDG_CONFIG_HOME", config}};
}

// SDL's own pulse driver, whose close waits for good on a frozen server: the way to hold up the
// sound's thread now that the servers' own libraries never wait at the close.
Environment environment_with(Environment env, const Environment& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}
const Environment sdl_pulse = {{"SDL_AUDIODRIVER", "pulseaudio"}};

// Every device thread held up at the close costs the one deadline, not one each. With the sound
// stuck (SDL's pulse driver on a frozen server), the game ends as soon after the close whether
// the pads are busy parsing a large mapping file or stuck in SDL too; waiting for each in turn
// took a deadline more. The game's own sound on a frozen server needs no deadline at all. Rounds
// are interleaved and medians compared, so that a loaded machine slows every kind alike; a normal
// close is shown beside them.
TEST_P(DesktopSound, ClosingWithEveryDeviceThreadStuckTakesOneDeadline) {
    struct Kind {
        const char* name;
        std::function<Environment(const SoundServer&)> environment;
        bool server_frozen;
    };
    const auto none = [](const SoundServer&) { return Environment{}; };
    const Kind kinds[] = {
        {"normal", none, false},
        {"sound stuck", [](const SoundServer&) { return sdl_pulse; }, true},
        {"sound stuck, pads parsing",
         [](const SoundServer& s) { return environment_with(large_mapping_file(s), sdl_pulse); },
         true},
        {"sound and pads stuck",
         [](const SoundServer& s) { return environment_with(stuck_pads(s), sdl_pulse); }, true},
        {"server frozen, the game's own sound", none, true}};
    constexpr int rounds = 3;
    std::vector<double> seconds[std::size(kinds)];
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            SCOPED_TRACE(kinds[k].name);
            SoundServer server(GetParam());
            server.start();
            Game game(server, kinds[k].environment(server));
            ASSERT_TRUE(game.attach(window_limit) && game.wait_for_unlit_row());
            ASSERT_TRUE(game_stream(server, game.process.pid(), stream_limit));
            if (kinds[k].server_frozen) {
                game.tap(XK_space);
                server.freeze();
            }
            // The space's 300 ms pause is over before the close in every kind, so that the
            // rounds differ only in what the device threads are doing.
            std::this_thread::sleep_for(space_pause_and_more);
            const Closed closed = close_game(game);
            expect_clean_exit(closed);
            seconds[k].push_back(closed.seconds);
        }
    }
    const double reference = median(seconds[1]);
    std::printf("%s: close to exit, medians of %d rounds:", name_of(GetParam()), rounds);
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        std::printf(" %s %.3f s;", kinds[k].name, median(seconds[k]));
    std::printf("\n");
    for (std::size_t k = 2; k < 4; ++k) {
        EXPECT_LT(median(seconds[k]), 1.5 * reference)
            << kinds[k].name << " against the sound stuck alone";
    }
    EXPECT_LT(median(seconds[4]), reference)
        << "the game's own sound waited at the close for the frozen server";
}

// A player whose threads may not run real-time by themselves: root without the capability that
// lets it, anyone else with no real-time priority allowed.
std::vector<std::string> without_real_time() {
    if (geteuid() == 0)
        return {ZINDRAV_SETPRIV, "--bounding-set=-sys_nice", "--inh-caps=-sys_nice", "--"};
    return {ZINDRAV_PRLIMIT, "--rtprio=0", "--"};
}

// No system bus, so no rtkit to grant real-time either.
Environment without_rtkit(const SoundServer& server) {
    return {{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + server.runtime_dir() + "/no-system-bus"}};
}

// What a thread leaves at its end is a leak to a sanitized build: Qt's D-Bus thread (there with
// the session bus) leaves its data in a few closes in a hundred, and on PulseAudio the thread of
// each stream, one more with every restart of the server, asks rtkit through SDL, which keeps an
// error text per thread. Closes after restarts, a few games in a row, end with status 0 and
// nothing printed.
TEST_P(DesktopSound, ClosingAfterServerRestartsLeavesNothingOfTheThreads) {
    constexpr int games = 3;
    constexpr int restarts = 2;
    for (int round = 1; round <= games; ++round) {
        SCOPED_TRACE("game " + std::to_string(round));
        SoundServer server(GetParam());
        server.start();
        Game game(server, without_rtkit(server), without_real_time());
        ASSERT_TRUE(game.attach(window_limit) && game.wait_for_unlit_row())
            << game.process.output();
        ASSERT_TRUE(game_stream(server, game.process.pid(), stream_limit)) << server.logs();
        for (int restart = 1; restart <= restarts; ++restart) {
            server.kill();
            server.restart();
            ASSERT_TRUE(game_stream(server, game.process.pid(), stream_limit))
                << "no stream after restart " << restart;
        }
        const auto threads = threads_of(game.process.pid());
        EXPECT_TRUE(std::any_of(threads.begin(), threads.end(), [](const ThreadSchedule& t) {
            return t.name == "QDBusConnection";
        })) << "Qt's D-Bus thread is not running";
        for (const ThreadSchedule& thread : threads)
            EXPECT_FALSE(thread.real_time()) << thread.describe();
        expect_clean_exit(close_game(game));
    }
}

// What a desktop's volume mixer lists the stream by.
TEST_P(DesktopSound, StreamNamesItself) {
    SoundServer server(GetParam());
    server.start();
    auto game = start_attached_game(server);
    ASSERT_TRUE(game);
    const auto stream = game_stream(server, game->process.pid(), stream_limit);
    ASSERT_TRUE(stream) << "the game has no stream in the server";
    const auto property = [&](const std::string& key) {
        const auto found = stream->find(key);
        return found == stream->end() ? std::string("(not set)") : found->second;
    };
    EXPECT_EQ(property("application.name"), "ZindraV.test");
    EXPECT_EQ(property("media.role"), "game");
    EXPECT_EQ(property("application.icon_name"), "io.github.zindrav.ZindraV");
    const std::string media_name = property("media.name");
    EXPECT_NE(media_name, "(not set)");
    EXPECT_NE(media_name, "");
    // SDL's own name, which says nothing.
    EXPECT_NE(media_name, "Audio Stream");
    expect_clean_exit(close_game(*game));
}

// Where PipeWire's server is not installed, libpipewire finds no client configuration, and the game
// says nothing of it: not once where a server plays, not on every retry where none answers. On the
// PipeWire server the game cannot read its configuration, so the pulse protocol carries the sound.
TEST_P(DesktopSound, NothingIsPrintedWithoutPipewiresConfiguration) {
    struct ConfigCase {
        const char* name;
        bool start_server;
    };
    const ConfigCase cases[] = {{"server running", true}, {"no server", false}};
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundServer server(GetParam());
        if (c.start_server) server.start();
        const std::string no_config = server.runtime_dir() + "/no-pipewire-config";
        std::filesystem::create_directories(no_config);
        Game game(server, {{"PIPEWIRE_CONFIG_DIR", no_config}});
        ASSERT_TRUE(game.attach(window_limit) && game.wait_for_unlit_row())
            << game.process.output();
        if (c.start_server) {
            EXPECT_TRUE(game_stream(server, game.process.pid(), stream_limit))
                << "the game has no stream in the server";
        } else {
            std::this_thread::sleep_for(three_retries);
        }
        expect_clean_exit(close_game(game));
    }
}

// The libraries mapped into a running process.
std::string mapped_files(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return {std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
}

// A player without a pad loads the library of the server that plays and nothing of the others:
// on PipeWire neither PulseAudio's client (with its codecs) nor SDL (with ALSA and PulseAudio's
// client again).
TEST_P(DesktopSound, LoadsTheLibraryOfTheServerInUseAlone) {
    SoundServer server(GetParam());
    server.start();
    auto game = start_attached_game(server);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game_stream(server, game->process.pid(), stream_limit))
        << "the game has no stream in the server";
    const std::string maps = mapped_files(game->process.pid());
    const bool pipewire = GetParam() == ServerKind::pipewire;
    const std::string own = pipewire ? "/libpipewire-0.3.so" : "/libpulse.so";
    EXPECT_NE(maps.find(own), std::string::npos) << own << " is not loaded";
    if (pipewire) {
        for (const char* other : {"/libpulse.so", "/libSDL2-2.0.so"})
            EXPECT_EQ(maps.find(other), std::string::npos) << other << " is loaded";
    }
    expect_clean_exit(close_game(*game));
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopSound,
                         ::testing::Values(ServerKind::pipewire, ServerKind::pulseaudio),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace
}  // namespace zindrav
