// Drives the real game window through X11 and XTest: a long soak of mashed keys and clicks, and
// closes at awkward moments. Run under Xvfb; every wait is bounded and the program stops by
// itself. Exit status 0 when the game survived and behaved.
//   zindrav_x11_driver soak GAME [--key-events N] [--rss-growth-mib N]
//   zindrav_x11_driver close-in-pause | close-while-nested | close-while-sounding GAME
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command_options.h"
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
};

struct Game {
    GameProcess process;
    XSession x;

    Game(const std::string& program, const GameProcess::Environment& env);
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

Game::Game(const std::string& program, const GameProcess::Environment& env)
    : process(program, env) {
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
void close_and_expect_clean_exit(Game& game,
                                 const std::function<std::string(std::string)>& filter = {}) {
    game.x.send_close();
    const auto status = game.process.wait_for_exit(exit_limit);
    if (!status) {
        game.process.kill_now();
        throw Failure("the game did not end within 60 s of the close; output:\n" +
                      game.process.output());
    }
    const std::string output = filter ? filter(game.process.output()) : game.process.output();
    expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
           "the game " + describe_status(*status) + "; output:\n" + game.process.output());
    expect(output.empty(), "the game printed:\n" + output);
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

bool has_sound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::any_of(std::istreambuf_iterator<char>(in), {}, [](char c) { return c != 0; });
}

// Wrong arrows and misses each start a second-long sound; the close comes while they overlap.
int run_close_while_sounding(const Options& options) {
    char audio_template[] = "/tmp/zindrav-audio-XXXXXX";
    const int fd = mkstemp(audio_template);
    expect(fd >= 0, "no temporary file for the audio");
    close(fd);
    const std::string audio_file = audio_template;
    // Removed however the run ends.
    const std::unique_ptr<const char, void (*)(const char*)> remover(
        audio_file.c_str(), [](const char* path) { std::remove(path); });
    struct Driver {
        std::string name;
        GameProcess::Environment env;
    };
    const Driver drivers[] = {
        {"dummy", {{"SDL_AUDIODRIVER", "dummy"}}},
        {"disk", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio_file}}},
    };
    for (const Driver& driver : drivers) {
        Game game(options.game, driver.env);
        for (unsigned long key : {XK_a, XK_Up, XK_Down, XK_Left, XK_Right, XK_b, XK_c}) {
            game.x.tap(key);
            game.x.flush();
            pause_for(milliseconds(30));
        }
        pause_for(milliseconds(150));
        close_and_expect_clean_exit(game, without_disk_audio_notice);
        if (driver.name == "disk") {
            expect(has_sound(audio_file),
                   "the disk audio holds only silence: no sound was playing at the close");
        }
        std::printf("close while sounds play (%s audio): status 0, nothing printed\n",
                    driver.name.c_str());
    }
    return 0;
}

Options parse(int argc, char** argv) {
    if (argc < 3) throw std::invalid_argument("usage: zindrav_x11_driver MODE GAME [options]");
    Options options;
    options.mode = argv[1];
    options.game = argv[2];
    read_options(
        argc, argv, 3,
        {{"--key-events", &options.key_events}, {"--rss-growth-mib", &options.rss_growth_mib}});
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
        throw std::invalid_argument("unknown mode " + options.mode);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "FAILED: %s\n", failure.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
