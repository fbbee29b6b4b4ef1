#pragma once

// What every mode of the desktop driver shares: the options, the game under an XTest session, and
// the waits and checks that more than one mode makes.

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "screen_pixels.h"
#include "x_session.h"

namespace zindrav::x11 {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

inline const std::string title_prefix = "ZindraV.test";
inline constexpr milliseconds start_limit{60'000};
inline constexpr milliseconds exit_limit{60'000};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void expect(bool ok, const std::string& what) {
    if (!ok) throw Failure(what);
}

inline void pause_for(milliseconds ms) { std::this_thread::sleep_for(ms); }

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
    std::string pictures;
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
std::optional<BoxLook> wait_settled(Game& game, milliseconds steady, milliseconds limit);
bool wait_for_look(Game& game, BoxLook wanted, milliseconds limit);

// Known lines that SDL's disk audio driver always writes when it opens; nothing else may appear.
std::string without_disk_audio_notice(std::string output);

// The window manager's close; the game must end by itself with status 0 and print nothing.
// Gives the time from the close to the end.
milliseconds close_and_expect_clean_exit(
    Game& game, const std::function<std::string(std::string)>& filter = {});

// A correct arrow must still light box 1: exactly one of the four cursor keys is right, a wrong
// one restores the row and leaves the box unlit.
void expect_an_arrow_lights_box1(Game& game);

bool wait_for_file(const std::string& path, milliseconds limit);

// Runs the window-state game to its end; it checks itself and ends with status 0 when all was well.
void expect_states_game_passes(const Options& options, const GameProcess::Environment& env,
                               GameProcess& server, std::vector<std::string> removed = {});

// A session bus of its own, which mutter needs, at the address it prints.
std::string wait_for_bus_address(GameProcess& bus);

// A client's own Wayland log (WAYLAND_DEBUG) in one spelling: libwayland 1.23 (Debian 13) names
// objects interface#id where 1.21 (Debian 12) wrote interface@id.
std::string wayland_log(std::string output);

// GNOME's compositor on a session bus of its own, both in the bus's runtime folder: headless with
// one 1280x1024 monitor, or nested in the test's X display (its input through XTest) with the
// monitors the given MUTTER_DEBUG_ variables make. Its clients get the same folder and bus.
class MutterSession {
  public:
    enum class Kind { headless, nested };
    MutterSession(const Options& options, const std::string& socket, Kind kind,
                  const GameProcess::Environment& monitors = {});
    // XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS and WAYLAND_DISPLAY, then the given variables.
    GameProcess::Environment client_environment(const GameProcess::Environment& more) const;
    GameProcess& compositor() { return m_compositor; }

  private:
    GameProcess m_bus;
    std::string m_bus_address;
    std::string m_socket;
    GameProcess m_compositor;
};

// The game must end by itself with status 0 and print nothing (once the filter, where given, has
// taken out what is known not to be the game's own), within the exit limit.
void expect_clean_exit(GameProcess& game, const std::string& after,
                       const std::function<std::string(std::string)>& filter = {});

// Waits until a window that the game frames itself shows in the area of the screen, drawn for the
// ratio: its border and title bar's line on whole device pixels and its key boxes drawn for the
// ratio (see screen_pixels.h). Gives the window's place on the screen; fails with the last fault
// seen once the limit has passed.
Rect wait_for_own_frame_drawn(XSession& screen, const Rect& area, double ratio,
                              const std::vector<Capture>& pictures, milliseconds limit,
                              std::string& summary);

// Closes the game by the close button of the title bar it draws itself, in a window found on the
// screen; it must then end by itself with status 0 and print nothing.
void close_by_own_button(XSession& screen, GameProcess& game, const Rect& window, double ratio,
                         const std::function<std::string(std::string)>& filter = {});

// The modes, each in a file of its own name; each gives the driver's exit status.
int run_soak(const Options& options);
int run_close_in_pause(const Options& options);
int run_close_while_nested(const Options& options);
int run_close_after_held_space(const Options& options);
int run_close_while_sounding(const Options& options);
int run_display_killed(const Options& options);
int run_no_wayland(const Options& options);
int run_frame(const Options& options);
int run_window_states(const Options& options);
int run_wayland(const Options& options);
int run_mutter_wayland(const Options& options);
int run_kwin_frame(const Options& options);
int run_scaled_pictures(const Options& options);
int run_scaled_frame(const Options& options);
int run_scale_move(const Options& options);
int run_second_start(const Options& options);
int run_wayland_second_start(const Options& options);
int run_stalled_bus(const Options& options);
int run_launch_token(const Options& options);
int run_menu_minimise(const Options& options);
int run_window_destroyed(const Options& options);

}  // namespace zindrav::x11
