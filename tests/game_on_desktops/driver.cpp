/*
 * Starts the game, watches it through an X session and checks how it ends. Waiting is done by
 * polling against a deadline, since the game runs in its own process and gives no signal when it
 * has drawn something. A Game is ready for keys once constructed, and the close helpers all end in
 * the same exit check. For Wayland, a session bus and then a compositor are started first, and
 * clients get the environment that leads to both.
 */
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"

namespace zindrav::x11 {

// Returns a look only after it has held for the steady time, and nothing if the limit comes first.
// Blank never counts, however long it lasts, because it is the state of the pause between rows.
std::optional<BoxLook> wait_settled(Game& game, milliseconds steady, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::optional<BoxLook> last;
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        game.expect_alive();
        const auto look = game.x.box1();
        // An unreadable box counts as a change too, so the time a look held before such a gap is
        // not added to the time after it.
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

// One sighting is enough here, unlike in wait_settled. A look shorter than the 20 ms between
// readings can be missed.
bool wait_for_look(Game& game, BoxLook wanted, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        game.expect_alive();
        if (game.x.box1() == wanted) return true;
        pause_for(milliseconds(20));
    }
    return false;
}

// The process member has already started the game when the body runs. The window is matched by
// title and process id, and the first row must then stay unlit for 500 ms, so that a scenario can
// press keys at once.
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

// Cuts one occurrence of each notice, from its match through the end of its line. The second is
// matched by its beginning only, since a file name follows. Other output stays, so the exit check
// still sees it.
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

// The time starts before the close is sent and ends after the exit checks, so it includes them as
// well as the game's own shutdown.
milliseconds close_and_expect_clean_exit(Game& game,
                                         const std::function<std::string(std::string)>& filter) {
    const auto closed_at = Clock::now();
    game.x.send_close();
    expect_clean_exit(game.process, "the close", filter);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - closed_at);
}

// The driver does not know which arrow the row wants, so it tries all four. A wrong one must leave
// box 1 unlit, or the next try would start from another state.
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

bool wait_for_file(const std::string& path, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (access(path.c_str(), F_OK) == 0) return true;
        pause_for(milliseconds(20));
    }
    return false;
}

// For a game run that ends by itself and reports through its status. Its output is passed on
// before the checks, so that it is seen when one of them fails.
void expect_states_game_passes(const Options& options, const GameProcess::Environment& env,
                               GameProcess& server, std::vector<std::string> removed) {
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

// Takes a new picture of the area every 200 ms until both the frame and the key boxes are right. A
// half-drawn window is only a reason to look again; the last fault found is what the failure
// reports.
Rect wait_for_own_frame_drawn(XSession& screen, const Rect& area, double ratio,
                              const std::vector<Capture>& pictures, milliseconds limit,
                              std::string& summary) {
    const auto deadline = Clock::now() + limit;
    std::string fault = "the screen could not be read";
    while (Clock::now() < deadline) {
        pause_for(milliseconds(200));
        const auto shown = screen.capture_screen(area);
        if (!shown) continue;
        const auto window = find_own_frame(*shown, ratio);
        if (!window) {
            fault = "no window framed by the game was found";
            continue;
        }
        // The game's content begins inside a border of 1 and below a bar of 26, hence 27 down,
        // both scaled by the ratio.
        const long client_x = window->x + device_px(1, ratio);
        const long client_y = window->y + device_px(27, ratio);
        auto wrong = check_own_frame(*shown, *window, ratio);
        if (!wrong) wrong = check_key_boxes(*shown, ratio, pictures, client_x, client_y, summary);
        // The frame was found relative to the captured area, so the area's origin is added: an
        // area at 100 with a frame at 40 gives 140 on the screen.
        if (!wrong) return {area.x + window->x, area.y + window->y, window->width, window->height};
        fault = *wrong;
    }
    throw Failure("at " + std::to_string(ratio) + ": " + fault);
}

// Waits for the line's end, so that a partly written address is never returned.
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

// Gives object ids one spelling, so that a search need not know which was printed: wl_surface#3
// becomes wl_surface@3.
std::string wayland_log(std::string output) {
    std::replace(output.begin(), output.end(), '#', '@');
    return output;
}

namespace {

// A nested compositor shows its screen in a window on an existing display; a headless one brings
// its own virtual monitor and does without X11.
std::vector<std::string> mutter_arguments(MutterSession::Kind kind, const std::string& socket) {
    if (kind == MutterSession::Kind::nested)
        return {"--nested", "--wayland", "--sm-disable", "--wayland-display=" + socket};
    return {"--headless",   "--wayland", "--virtual-monitor",          "1280x1024",
            "--sm-disable", "--no-x11",  "--wayland-display=" + socket};
}

GameProcess::Environment joined(GameProcess::Environment first,
                                const GameProcess::Environment& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

// The order matters: the compositor's environment needs the bus's folder and printed address, so
// the members must be declared bus, address, socket, compositor. Only the nested kind keeps
// DISPLAY, which it needs for its window.
MutterSession::MutterSession(const Options& options, const std::string& socket, Kind kind,
                             const GameProcess::Environment& monitors)
    : m_bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"}),
      m_bus_address(wait_for_bus_address(m_bus)),
      m_socket(socket),
      m_compositor(options.compositor,
                   joined({{"XDG_RUNTIME_DIR", m_bus.runtime_dir()},
                           {"DBUS_SESSION_BUS_ADDRESS", m_bus_address}},
                          monitors),
                   mutter_arguments(kind, socket),
                   kind == Kind::nested ? std::vector<std::string>{"WAYLAND_DISPLAY"}
                                        : std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"}) {
    // Until the socket exists a client could not connect, so construction ends only then.
    expect(wait_for_file(m_bus.runtime_dir() + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + m_compositor.output());
}

// Clients must share the compositor's runtime folder, because the socket is looked up there by
// name.
GameProcess::Environment MutterSession::client_environment(
    const GameProcess::Environment& more) const {
    return joined({{"XDG_RUNTIME_DIR", m_bus.runtime_dir()},
                   {"DBUS_SESSION_BUS_ADDRESS", m_bus_address},
                   {"WAYLAND_DISPLAY", m_socket}},
                  more);
}

// Passes only if the game ends in time, by itself with status 0, and prints nothing that the
// filter leaves over. Without a filter any output fails.
void expect_clean_exit(GameProcess& game, const std::string& after,
                       const std::function<std::string(std::string)>& filter) {
    const auto status = game.wait_for_exit(exit_limit);
    if (!status) game.kill_now();
    expect(status.has_value(),
           "the game did not end within 60 s of " + after + "; output:\n" + game.output());
    expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
           "the game " + describe_status(*status) + "; output:\n" + game.output());
    const std::string output = filter ? filter(game.output()) : game.output();
    expect(output.empty(), "the game printed:\n" + output);
}

// The window must be in screen coordinates, as wait_for_own_frame_drawn returns it.
void close_by_own_button(XSession& screen, GameProcess& game, const Rect& window, double ratio,
                         const std::function<std::string(std::string)>& filter) {
    // The middle of the button at the bar's right end, inside the border.
    screen.move_pointer(window.x + window.width - device_px(1 + 17, ratio),
                        window.y + device_px(1 + 13, ratio));
    // A compositor under load may not yet have given the window the pointer, and a click would
    // go nowhere: as a person would, click again while the game is still there.
    for (int click = 0; click < 10; ++click) {
        pause_for(milliseconds(200));
        screen.click_at_pointer();
        // expect_clean_exit asks for the status again, so wait_for_exit must still give it after
        // the game has been waited for here.
        if (game.wait_for_exit(milliseconds(3000))) break;
    }
    expect_clean_exit(game, "its close button", filter);
}

}  // namespace zindrav::x11
