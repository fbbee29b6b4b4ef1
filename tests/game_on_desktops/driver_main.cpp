// Drives the real game window through X11 and XTest: a long soak of mashed keys and clicks, and
// closes at awkward moments. Run under Xvfb; every wait is bounded and the program stops by
// itself. Exit status 0 when the game survived and behaved.
//   zindrav_desktop_driver soak GAME [--key-events N] [--rss-growth-mib N]
//   zindrav_desktop_driver close-in-pause | close-while-nested | close-while-sounding |
//                      close-after-held-space GAME
//   zindrav_desktop_driver display-killed GAME --x-server XVFB
//   zindrav_desktop_driver frame GAME --window-manager PROGRAM [--scale FACTOR]
//   zindrav_desktop_driver no-wayland GAME
//   zindrav_desktop_driver wayland STATES_GAME --compositor WESTON
//   zindrav_desktop_driver mutter-wayland STATES_GAME --compositor MUTTER --session-bus DBUS_DAEMON
//   zindrav_desktop_driver window-states STATES_GAME --window-manager PROGRAM [--scale FACTOR]
// The wayland mode needs no X display: it starts a headless weston and runs a game program that
// makes its own window requests (window_states_game); mutter-wayland does the same under a
// headless mutter in a GNOME session's variables; window-states runs that program under an X
// window manager.
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/command_options.h"
#include "disk_audio_file.h"
#include "game_process.h"
#include "x_session.h"

namespace zindrav::x11 {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const std::string title_prefix = "ZindraV.test";
constexpr milliseconds start_limit{60'000};
constexpr milliseconds exit_limit{60'000};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void expect(bool ok, const std::string& what) {
    if (!ok) throw Failure(what);
}

void pause_for(milliseconds ms) { std::this_thread::sleep_for(ms); }

struct Options {
    std::string mode;
    std::string game;
    long key_events = 20'000;
    long rss_growth_mib = 20;
    std::string window_manager;
    std::string compositor;
    std::string session_bus;
    std::string x_server;
    std::string scale = "1";
};

struct Game {
    GameProcess process;
    XSession x;

    Game(const std::string& program, const GameProcess::Environment& env, double scale = 1,
         const std::vector<std::string>& removed = {});
    // Fails at once when the game has died, rather than waiting out a bound.
    void expect_alive() { expect(process.alive(), "the game died; output:\n" + process.output()); }
};

// Polls box 1 until it has shown the same, non-blank look for `steady`. During a space press the
// row is blank, and queued presses keep it so, so a steady arrow row means nothing is waiting.
std::optional<BoxLook> wait_settled(Game& game, milliseconds steady, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::optional<BoxLook> last;
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        game.expect_alive();
        const auto look = game.x.box1();
        if (look != last) {
            last = look;
            since = Clock::now();
        } else if (look && *look != BoxLook::blank && Clock::now() - since >= steady) {
            return look;
        }
        pause_for(milliseconds(50));
    }
    return std::nullopt;
}

bool wait_for_look(Game& game, BoxLook wanted, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        game.expect_alive();
        if (game.x.box1() == wanted) return true;
        pause_for(milliseconds(20));
    }
    return false;
}

Game::Game(const std::string& program, const GameProcess::Environment& env, double scale,
           const std::vector<std::string>& removed)
    : process(program, env, {}, removed) {
    x.set_scale(scale);
    expect(x.attach(title_prefix, process.pid(), start_limit),
           "no viewable window titled \"" + title_prefix + "...\" appeared; output:\n" +
               process.output());
    const auto look = wait_settled(*this, milliseconds(500), start_limit);
    expect(look == BoxLook::unlit, "the first row never showed an unlit box 1");
}

// Known lines that SDL's disk audio driver always writes when it opens; nothing else may appear.
std::string without_disk_audio_notice(std::string output) {
    for (const std::string line : {"CRITICAL: You are using the SDL disk i/o audio driver!\n",
                                   "CRITICAL:  Writing to file ["}) {
        const auto at = output.find(line);
        if (at == std::string::npos) continue;
        const auto end = output.find('\n', at);
        output.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return output;
}

// The window manager's close; the game must end by itself with status 0 and print nothing.
// Gives the time from the close to the end.
milliseconds close_and_expect_clean_exit(
    Game& game, const std::function<std::string(std::string)>& filter = {}) {
    const auto closed_at = Clock::now();
    game.x.send_close();
    const auto status = game.process.wait_for_exit(exit_limit);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - closed_at);
    if (!status) {
        game.process.kill_now();
        throw Failure("the game did not end within 60 s of the close; output:\n" +
                      game.process.output());
    }
    const std::string output = filter ? filter(game.process.output()) : game.process.output();
    expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
           "the game " + describe_status(*status) + "; output:\n" + game.process.output());
    expect(output.empty(), "the game printed:\n" + output);
    return took;
}

// A correct arrow must still light box 1: exactly one of the four cursor keys is right, a wrong
// one restores the row and leaves the box unlit.
void expect_an_arrow_lights_box1(Game& game) {
    for (unsigned long key : {XK_Up, XK_Down, XK_Left, XK_Right}) {
        game.x.tap(key);
        game.x.flush();
        if (wait_for_look(game, BoxLook::lit, milliseconds(3000))) return;
        expect(game.x.box1() == BoxLook::unlit,
               "box 1 neither lit nor stayed unlit after a cursor key");
    }
    throw Failure("none of the four cursor keys lit box 1");
}

// --- soak ---------------------------------------------------------------------------------

struct SoakCounts {
    long key_events = 0;
    long clicks = 0;
    long space_presses = 0;
};

class Masher {
  public:
    Masher(XSession& x, SoakCounts& counts) : m_x(x), m_counts(counts) {}

    void key(unsigned long keysym, bool press) {
        m_x.key(keysym, press);
        ++m_counts.key_events;
        if (keysym == XK_space && press) ++m_counts.space_presses;
    }
    void tap(unsigned long keysym) {
        key(keysym, true);
        key(keysym, false);
    }

    // One random action: mostly cursor keys, then other keys, chords, clicks and lone spaces.
    void act() {
        static const std::vector<unsigned long> cursor = {XK_Up, XK_Down, XK_Left, XK_Right};
        static const std::vector<unsigned long> modifiers = {XK_Shift_L, XK_Shift_R, XK_Control_L,
                                                             XK_Control_R, XK_Alt_L};
        static const std::vector<unsigned long> others = {
            XK_Tab,       XK_Return,      XK_Escape, XK_BackSpace,   XK_Home,  XK_End,
            XK_Prior,     XK_Next,        XK_Insert, XK_Delete,      XK_F1,    XK_F5,
            XK_F12,       XK_comma,       XK_period, XK_slash,       XK_minus, XK_equal,
            XK_semicolon, XK_bracketleft, XK_KP_Add, XK_KP_Multiply, XK_KP_5,  XK_Menu};
        const int roll = pick(1000);
        if (roll < 560) {
            tap(cursor[pick(cursor.size())]);
        } else if (roll < 720) {
            tap(letter_or_digit());
        } else if (roll < 820) {
            // A modifier held over a few keys, as a clumsy hand would.
            const unsigned long held = modifiers[pick(modifiers.size())];
            key(held, true);
            for (int i = 0, n = 1 + pick(3); i < n; ++i)
                tap(pick(2) ? cursor[pick(cursor.size())] : letter_or_digit());
            key(held, false);
        } else if (roll < 900) {
            tap(others[pick(others.size())]);
        } else if (roll < 960) {
            // The timing bar takes the focus on a click and hands it straight back; wheel turns
            // too.
            const unsigned button = pick(5) == 0 ? 4 + pick(2) : 1;
            m_x.click(110 + pick(220), 100 + pick(24), button);
            ++m_counts.clicks;
        } else if (roll < 972) {
            tap(XK_space);
        } else {
            // Several keys down at once, released in another order.
            const unsigned long a = cursor[pick(cursor.size())];
            const unsigned long b = letter_or_digit();
            key(a, true);
            key(b, true);
            key(a, false);
            key(b, false);
        }
    }

    // Held space: the server's auto-repeat is a release and a press every 40 ms.
    void held_space(int presses) {
        key(XK_space, true);
        for (int i = 1; i < presses; ++i) {
            m_x.flush();
            pause_for(milliseconds(40));
            key(XK_space, false);
            key(XK_space, true);
        }
        key(XK_space, false);
        m_x.flush();
    }

  private:
    int pick(std::size_t n) { return static_cast<int>(m_random() % n); }
    unsigned long letter_or_digit() {
        const int n = pick(36);
        return n < 26 ? XK_a + n : XK_0 + (n - 26);
    }

    XSession& m_x;
    SoakCounts& m_counts;
    std::mt19937 m_random{20240611};
};

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

int run_soak(const Options& options) {
    Game game(options.game, {});
    XSession& x = game.x;
    SoakCounts counts;
    Masher masher(x, counts);
    const long rss_launch = game.process.rss_kib().value_or(0);

    // A short warm-up first, so that caches filled on first use (glyphs, sounds) are not counted.
    for (int i = 0; i < 150; ++i) masher.act();
    masher.held_space(3);
    expect(wait_settled(game, milliseconds(1500), milliseconds(120'000)).has_value(),
           "the game never settled after the warm-up");
    const long rss_start = game.process.rss_kib().value_or(0);
    expect(rss_start > 0, "no resident memory figure for the game");

    constexpr long burst_every = 2'500;  // key events between held-space bursts
    constexpr int burst_presses = 30;
    long next_burst = counts.key_events + burst_every;
    long rss_peak = rss_start;
    const auto started = Clock::now();
    while (counts.key_events < options.key_events) {
        masher.act();
        if (counts.key_events >= next_burst) {
            masher.held_space(burst_presses);
            next_burst += burst_every;
            rss_peak = std::max(rss_peak, game.process.rss_kib().value_or(0));
            game.expect_alive();
        }
        // Paced a little, so that the X server never holds back the driver for a slow reader.
        if (counts.key_events % 64 < 2) {
            x.flush();
            pause_for(milliseconds(2));
        }
    }
    x.flush();
    const double send_seconds = std::chrono::duration<double>(Clock::now() - started).count();

    // Each queued space press takes its 300 ms pause; wait until the row stands still.
    const auto drained = wait_settled(game, milliseconds(1500), milliseconds(600'000));
    game.expect_alive();
    expect(drained.has_value(), "the row never settled after the soak");
    // A space deals a fresh row, so box 1 is the next to type.
    x.tap(XK_space);
    x.flush();
    expect(wait_settled(game, milliseconds(1000), milliseconds(30'000)) == BoxLook::unlit,
           "a space after the soak did not deal a fresh row");
    expect_an_arrow_lights_box1(game);
    const long rss_end = game.process.rss_kib().value_or(0);
    rss_peak = std::max(rss_peak, rss_end);

    std::printf("soak: %ld key events (%ld space presses) and %ld clicks sent in %.1f s\n",
                counts.key_events, counts.space_presses, counts.clicks, send_seconds);
    std::printf(
        "soak: VmRSS at launch %.1f MiB, after warm-up %.1f MiB, peak %.1f MiB, at end %.1f MiB\n",
        mib(rss_launch), mib(rss_start), mib(rss_peak), mib(rss_end));
    expect(rss_end - rss_start <= options.rss_growth_mib * 1024,
           "resident memory grew by more than " + std::to_string(options.rss_growth_mib) + " MiB");
    close_and_expect_clean_exit(game);
    std::printf(
        "soak: the game answered a correct arrow, then closed with status 0 and printed nothing\n");
    return 0;
}

// --- closing at awkward moments ------------------------------------------------------------

// The close arrives at the given time after the row went blank, which starts the 300 ms pause.
int run_close_in_pause(const Options& options) {
    for (const int after_ms : {0, 120, 240}) {
        Game game(options.game, {});
        game.x.tap(XK_space);
        game.x.flush();
        expect(wait_for_look(game, BoxLook::blank, milliseconds(10'000)),
               "a space press never blanked the row");
        pause_for(milliseconds(after_ms));
        close_and_expect_clean_exit(game);
        std::printf("close %d ms into the pause: status 0, nothing printed\n", after_ms);
    }
    return 0;
}

// Spaces typed faster than their pauses nest handlers inside each other's event processing; the
// close lands while they are being handled.
int run_close_while_nested(const Options& options) {
    for (const int after_ms : {350, 700, 1100}) {
        Game game(options.game, {});
        for (int i = 0; i < 8; ++i) {
            game.x.tap(XK_space);
            game.x.flush();
            pause_for(milliseconds(40));
        }
        pause_for(milliseconds(after_ms - 8 * 40));
        game.expect_alive();
        close_and_expect_clean_exit(game);
        std::printf("close %d ms after 8 quick spaces: status 0, nothing printed\n", after_ms);
    }
    return 0;
}

// A held space leaves a backlog of presses, each with its 300 ms pause, long after the release;
// three handlers wait nested at any time. After the close they finish without their pauses: the
// game ends once the pause under way when the close came is over, at most 0.3 s later than a
// normal close. Without that, the three handlers' pauses alone would add 900 ms at the least. The
// normal close is measured just before each case, in the same run, so that a loaded machine slows
// both; the bound lies between, with room for the load, which grows with the normal close. The
// figure itself is bench/close_time's.
int run_close_after_held_space(const Options& options) {
    constexpr milliseconds pause_under_way{300};
    constexpr milliseconds least_room{350};
    for (const int presses : {25, 75}) {
        const milliseconds normal = [&] {
            Game game(options.game, {});
            return close_and_expect_clean_exit(game);
        }();
        const milliseconds extra_bound = pause_under_way + std::max(least_room, normal);
        Game game(options.game, {});
        SoakCounts counts;
        Masher(game.x, counts).held_space(presses);
        expect(wait_for_look(game, BoxLook::blank, milliseconds(10'000)),
               "a held space never blanked the row");
        // Well inside the backlog: a second of it, with its nested pauses, is worked off.
        pause_for(milliseconds(1000));
        game.expect_alive();
        const milliseconds took = close_and_expect_clean_exit(game);
        std::printf(
            "close after %d held-space presses: ended %lld ms after the close (a normal close %lld "
            "ms), status 0, nothing printed\n",
            presses, static_cast<long long>(took.count()), static_cast<long long>(normal.count()));
        expect(took - normal < extra_bound,
               "the game took " + std::to_string(took.count()) + " ms to end after the close, " +
                   std::to_string(normal.count()) + " ms after a normal close");
    }
    return 0;
}

bool has_sound(const testing::DiskAudioFile& audio) {
    const std::vector<std::int16_t> samples = audio.samples();
    return std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
}

// Wrong arrows and misses each start a second-long sound; the close comes while they overlap.
int run_close_while_sounding(const Options& options) {
    const testing::DiskAudioFile audio;
    struct Driver {
        std::string name;
        GameProcess::Environment env;
    };
    const Driver drivers[] = {
        {"dummy", {{"SDL_AUDIODRIVER", "dummy"}}},
        {"disk", audio.environment()},
    };
    for (const Driver& driver : drivers) {
        Game game(options.game, driver.env);
        for (unsigned long key : {XK_a, XK_Up, XK_Down, XK_Left, XK_Right, XK_b, XK_c}) {
            game.x.tap(key);
            game.x.flush();
            pause_for(milliseconds(30));
        }
        if (driver.name == "disk") {
            // The close comes once a sound is heard: the wrong arrows' sounds last a second.
            const auto deadline = Clock::now() + milliseconds(20'000);
            while (!has_sound(audio) && Clock::now() < deadline) {
                game.expect_alive();
                pause_for(milliseconds(20));
            }
            expect(has_sound(audio), "the disk audio held only silence 20 s after the keys");
        } else {
            // The dummy driver shows nothing; the sounds start with the keys' handling.
            pause_for(milliseconds(150));
        }
        close_and_expect_clean_exit(game, without_disk_audio_notice);
        std::printf("close while sounds play (%s audio): status 0, nothing printed\n",
                    driver.name.c_str());
    }
    return 0;
}

// --- the X server going away -------------------------------------------------------------

// An X server of the driver's own, on a display number it picks itself, so that killing it
// leaves every other display alone.
class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::string& server)
        : m_server(server, {},
                   {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}) {
        // The number comes first on its stdout, once the server takes connections.
        const auto deadline = Clock::now() + start_limit;
        while (m_number.empty() && m_server.alive() && Clock::now() < deadline) {
            const std::string out = m_server.output();
            const auto end = out.find('\n');
            if (end != std::string::npos && end > 0 && out.find_first_not_of("0123456789") == end) {
                m_number = out.substr(0, end);
            } else {
                pause_for(milliseconds(20));
            }
        }
        expect(!m_number.empty(), "Xvfb did not start; output:\n" + m_server.output());
    }
    std::string name() const { return ":" + m_number; }
    // As a crash would; what a killed server leaves behind is removed.
    void kill() {
        m_server.kill_now();
        std::remove(("/tmp/.X11-unix/X" + m_number).c_str());
        std::remove(("/tmp/.X" + m_number + "-lock").c_str());
    }

  private:
    GameProcess m_server;
    std::string m_number;
};

bool is_qt_broken_connection_line(const std::string& output) {
    const std::string start = "The X11 connection broke (error ";
    const std::string end = "). Did the X11 server die?\n";
    return output.size() > start.size() + end.size() && output.starts_with(start) &&
           output.ends_with(end) && output.find('\n') == output.size() - 1;
}

// --- no-wayland ----------------------------------------------------------------------------

// Qt's own warning, which every Qt program prints where the session has no runtime folder.
std::string without_qt_runtime_warning(std::string output) {
    const std::string line = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '";
    const auto at = output.find(line);
    if (at == std::string::npos) return output;
    const auto end = output.find('\n', at);
    output.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    return output;
}

// On an X11 session where no Wayland display can be (su, sudo, ssh -X leave no runtime folder),
// the game starts, plays and ends printing nothing of its own.
int run_no_wayland(const Options& options) {
    struct Case {
        const char* what;
        GameProcess::Environment env;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"no runtime folder",
         {},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
        {"no runtime folder, a display named",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"}},
        {"a runtime folder with no compositor in it",
         {},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DISPLAY"}},
    };
    for (const Case& c : cases) {
        std::printf("%s\n", c.what);
        Game game(options.game, c.env, 1, c.removed);
        expect_an_arrow_lights_box1(game);
        close_and_expect_clean_exit(game, without_qt_runtime_warning);
    }
    return 0;
}

// The game's X server dies under it: Qt says so in its one line and the game ends with status 1,
// with nothing else printed (a sanitized build adds no report).
int run_display_killed(const Options& options) {
    expect(!options.x_server.empty(), "display-killed needs --x-server XVFB");
    // At once, and once the sound and the pads have been loaded.
    for (const milliseconds after : {milliseconds(0), milliseconds(1500)}) {
        PrivateDisplay display(options.x_server);
        setenv("DISPLAY", display.name().c_str(), 1);
        GameProcess game(options.game, {{"DISPLAY", display.name()}});
        {
            // Closed before the server dies, or Xlib would end the driver too.
            XSession x;
            expect(x.attach(title_prefix, game.pid(), start_limit),
                   "no window appeared; output:\n" + game.output());
            const auto deadline = Clock::now() + start_limit;
            while (x.box1() != BoxLook::unlit && Clock::now() < deadline)
                pause_for(milliseconds(20));
            expect(x.box1() == BoxLook::unlit, "the first row never showed an unlit box 1");
        }
        pause_for(after);
        expect(game.alive(), "the game died; output:\n" + game.output());
        display.kill();
        const auto status = game.wait_for_exit(milliseconds(30'000));
        if (!status) game.kill_now();
        expect(status.has_value(), "the game still ran 30 s after its X server died");
        const std::string output = game.output();
        std::printf(
            "X server killed %lld ms after the first row: the game %s and printed %zu "
            "bytes\n",
            static_cast<long long>(after.count()), describe_status(*status).c_str(), output.size());
        expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 1,
               "the game " + describe_status(*status) + "; output:\n" + output);
        expect(is_qt_broken_connection_line(output), "the game printed:\n" + output);
    }
    return 0;
}

// --- the frame of a window manager -------------------------------------------------------

struct Outer {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    bool operator==(const Outer&) const = default;
};

std::string describe(const Outer& outer) {
    return std::to_string(outer.width) + "x" + std::to_string(outer.height) + " at " +
           std::to_string(outer.left) + "," + std::to_string(outer.top);
}

// The client area grown by the frame extents, in device pixels.
std::optional<Outer> outer_of(XSession& x) {
    const auto extents = x.frame_extents();
    const auto client = x.client_rect();
    if (!extents || !client) return std::nullopt;
    const auto [left, right, top, bottom] = *extents;
    return Outer{client->x - left, client->y - top, client->width + left + right,
                 client->height + top + bottom};
}

struct FrameCheck {
    double scale;
    Size screen;
    // A frame of an odd number of device pixels cannot be matched by whole device-independent
    // pixels of client area; up to one of those is allowed at a scale above 1.
    long slack() const { return scale > 1 ? std::lround(std::ceil(scale)) : 0; }
    bool right_size(const Outer& o) const {
        return std::labs(o.width - std::lround(446 * scale)) <= slack() &&
               std::labs(o.height - std::lround(223 * scale)) <= slack();
    }
    // Centred on an axis where the frame fits the screen; on one where it does not, its start
    // (the title bar's, with the window menu) on the screen's edge.
    bool centred(const Outer& o) const {
        const double limit = 0.5 + static_cast<double>(slack());
        const auto placed = [limit](long start, long span, long screen_span) {
            if (span > screen_span) return start == 0;
            return std::fabs(static_cast<double>(start) - (screen_span - span) / 2.0) <= limit;
        };
        return placed(o.left, o.width, screen.width) && placed(o.top, o.height, screen.height);
    }
};

// The outer size is counted in device-independent pixels: 446 x 223 times the scale factor.
int run_frame(const Options& options) {
    expect(!options.window_manager.empty(), "frame needs --window-manager PROGRAM");
    GameProcess manager(options.window_manager, {});
    XSession probe;
    expect(probe.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    GameProcess::Environment env;
    if (options.scale != "1") env.push_back({"QT_SCALE_FACTOR", options.scale});
    const double scale = std::stod(options.scale);
    Game game(options.game, env, scale);
    const FrameCheck check{scale, game.x.screen_size()};

    std::optional<Outer> outer;
    const auto deadline = Clock::now() + milliseconds(10'000);
    while (Clock::now() < deadline) {
        game.expect_alive();
        outer = outer_of(game.x);
        if (outer && check.right_size(*outer) && check.centred(*outer)) break;
        pause_for(milliseconds(50));
    }
    expect(outer.has_value(), "the window manager reported no frame extents");
    const auto extents = *game.x.frame_extents();
    std::printf("frame at %s: extents left %ld right %ld top %ld bottom %ld; outer %s on %ldx%ld\n",
                options.scale.c_str(), extents[0], extents[1], extents[2], extents[3],
                describe(*outer).c_str(), check.screen.width, check.screen.height);
    expect(check.right_size(*outer), "the outer size is " + describe(*outer));
    expect(check.centred(*outer), "the window is not centred: " + describe(*outer));

    // The window manager may carry a request out for a moment, but the game undoes it: the window
    // must come back to its place and size, and stay there for a second.
    const std::pair<const char*, const char*> requests[] = {
        {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"_NET_WM_STATE_FULLSCREEN", nullptr},
    };
    for (const auto& [first, second] : requests) {
        game.x.request_state(first, second);
        const auto back_by = Clock::now() + milliseconds(10'000);
        std::optional<Outer> now;
        auto steady_since = Clock::now();
        while (Clock::now() < back_by) {
            game.expect_alive();
            now = outer_of(game.x);
            if (now != outer) steady_since = Clock::now();
            if (Clock::now() - steady_since >= milliseconds(1000)) break;
            pause_for(milliseconds(20));
        }
        expect(now == outer, std::string("after ") + first + " the window is " +
                                 (now ? describe(*now) : std::string("gone")));
        std::printf("frame at %s: %s left the window at %s\n", options.scale.c_str(), first,
                    describe(*outer).c_str());
    }
    expect_an_arrow_lights_box1(game);
    close_and_expect_clean_exit(game);
    std::printf("frame at %s: closed with status 0, nothing printed\n", options.scale.c_str());
    return 0;
}

// --- a Wayland compositor ------------------------------------------------------------------

bool wait_for_file(const std::string& path, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (access(path.c_str(), F_OK) == 0) return true;
        pause_for(milliseconds(20));
    }
    return false;
}

// Runs the window-state game to its end; it checks itself and ends with status 0 when all was well.
void expect_states_game_passes(const Options& options, const GameProcess::Environment& env,
                               GameProcess& server, std::vector<std::string> removed = {}) {
    // Who draws the title bar is the game's choice here, not the user's.
    removed.push_back("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    GameProcess game(options.game, env, {}, removed);
    const auto status = game.wait_for_exit(milliseconds(120'000));
    if (!status) game.kill_now();
    std::fputs(game.output().c_str(), stdout);
    expect(status.has_value(), "the game did not end within 120 s");
    expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
           "the game " + describe_status(*status) + "; window system output:\n" + server.output());
    expect(server.alive(), "the window system died");
}

// Under a window manager the window system draws the title bar; the game must add none.
int run_window_states(const Options& options) {
    expect(!options.window_manager.empty(), "window-states needs --window-manager PROGRAM");
    GameProcess manager(options.window_manager, {});
    XSession probe;
    expect(probe.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    expect_states_game_passes(options,
                              {{"QT_QPA_PLATFORM", "xcb"},
                               {"QT_SCALE_FACTOR", options.scale},
                               {"ZINDRAV_TITLE_BAR", "system"}},
                              manager);
    std::printf("window-states: the game closed with status 0\n");
    return 0;
}

int run_wayland(const Options& options) {
    expect(!options.compositor.empty(), "wayland needs --compositor WESTON");
    const std::string socket = "zindrav-test";
    GameProcess compositor(options.compositor, {},
                           {"--backend=headless-backend.so", "--use-pixman", "--width=1024",
                            "--height=768", "--socket=" + socket, "--idle-time=0"});
    expect(wait_for_file(compositor.runtime_dir() + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    // Weston leaves decorations to its clients: the title bar must be the game's.
    expect_states_game_passes(options,
                              {{"XDG_RUNTIME_DIR", compositor.runtime_dir()},
                               {"WAYLAND_DISPLAY", socket},
                               {"QT_QPA_PLATFORM", "wayland"},
                               {"ZINDRAV_TITLE_BAR", "game"}},
                              compositor);
    std::printf("wayland: the game closed with status 0\n");
    return 0;
}

// A session bus of its own, which mutter needs, at the address it prints.
std::string wait_for_bus_address(GameProcess& bus) {
    const auto deadline = Clock::now() + start_limit;
    while (Clock::now() < deadline) {
        const std::string printed = bus.output();
        const auto end = printed.find('\n');
        if (end != std::string::npos) return printed.substr(0, end);
        expect(bus.alive(), "the session bus did not start; output:\n" + printed);
        pause_for(milliseconds(20));
    }
    throw Failure("the session bus never printed its address");
}

// GNOME's compositor with a GNOME session's variables and no platform named: Qt picks Wayland
// by itself, mutter leaves decorations to the client, and the title bar must be the game's,
// drawn active once mutter activates the window.
int run_mutter_wayland(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty(),
           "mutter-wayland needs --compositor MUTTER --session-bus DBUS_DAEMON");
    GameProcess bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"});
    const std::string bus_address = wait_for_bus_address(bus);
    const std::string runtime = bus.runtime_dir();
    const std::string socket = "zindrav-mutter";
    GameProcess compositor(
        options.compositor,
        {{"XDG_RUNTIME_DIR", runtime}, {"DBUS_SESSION_BUS_ADDRESS", bus_address}},
        {"--headless", "--wayland", "--virtual-monitor", "1280x1024", "--sm-disable",
         "--wayland-display=" + socket, "--no-x11"},
        {"DISPLAY", "WAYLAND_DISPLAY"});
    expect(wait_for_file(runtime + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    // DISPLAY stays as the test gives it, as XWayland's is in a GNOME session.
    expect_states_game_passes(options,
                              {{"XDG_RUNTIME_DIR", runtime},
                               {"DBUS_SESSION_BUS_ADDRESS", bus_address},
                               {"WAYLAND_DISPLAY", socket},
                               {"XDG_SESSION_TYPE", "wayland"},
                               {"XDG_CURRENT_DESKTOP", "GNOME"},
                               {"XDG_SESSION_DESKTOP", "gnome"},
                               {"ZINDRAV_TITLE_BAR", "game"},
                               {"ZINDRAV_ACTIVATION", "expected"}},
                              compositor, {"QT_QPA_PLATFORM"});
    std::printf("mutter-wayland: the game closed with status 0\n");
    return 0;
}

Options parse(int argc, char** argv) {
    if (argc < 3) throw std::invalid_argument("usage: zindrav_desktop_driver MODE GAME [options]");
    Options options;
    options.mode = argv[1];
    options.game = argv[2];
    read_options(argc, argv, 3,
                 {{"--key-events", &options.key_events},
                  {"--rss-growth-mib", &options.rss_growth_mib},
                  {"--window-manager", &options.window_manager},
                  {"--compositor", &options.compositor},
                  {"--session-bus", &options.session_bus},
                  {"--x-server", &options.x_server},
                  {"--scale", &options.scale}});
    return options;
}

}  // namespace
}  // namespace zindrav::x11

int main(int argc, char** argv) {
    using namespace zindrav::x11;
    try {
        const Options options = parse(argc, argv);
        if (options.mode == "soak") return run_soak(options);
        if (options.mode == "close-in-pause") return run_close_in_pause(options);
        if (options.mode == "close-while-nested") return run_close_while_nested(options);
        if (options.mode == "close-while-sounding") return run_close_while_sounding(options);
        if (options.mode == "close-after-held-space") return run_close_after_held_space(options);
        if (options.mode == "display-killed") return run_display_killed(options);
        if (options.mode == "frame") return run_frame(options);
        if (options.mode == "no-wayland") return run_no_wayland(options);
        if (options.mode == "wayland") return run_wayland(options);
        if (options.mode == "mutter-wayland") return run_mutter_wayland(options);
        if (options.mode == "window-states") return run_window_states(options);
        throw std::invalid_argument("unknown mode " + options.mode);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "FAILED: %s\n", failure.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
