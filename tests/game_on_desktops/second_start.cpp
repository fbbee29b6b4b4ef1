#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "driver.h"
#include "startup_messages.h"
#include "x_pager.h"

namespace zindrav::x11 {

namespace {

// How the player left the running game before starting it again.
enum class PutAway { behind_another_window, minimised };

struct Case {
    const char* name;
    PutAway away;
    // Started from a launcher, which gives a startup id; or from a terminal, which gives none.
    bool from_launcher;
};

constexpr Case cases[] = {
    {"behind another window, from a terminal", PutAway::behind_another_window, false},
    {"minimised, from a launcher", PutAway::minimised, true},
    {"behind another window, from a launcher", PutAway::behind_another_window, true},
    {"minimised, from a terminal", PutAway::minimised, false},
};

constexpr milliseconds settle_limit{10'000};

bool wait_until(const std::function<bool()>& done, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        pause_for(milliseconds(50));
    }
    return true;
}

// Gives the window put in front of the game, if one is.
std::optional<Window> put_away(Game& game, Pager& pager, PutAway away) {
    const Window window = game.x.window();
    std::optional<Window> other;
    if (away == PutAway::minimised) {
        pager.minimise(window);
        expect(wait_until([&] { return pager.is_minimised(window); }, settle_limit),
               "the window manager did not minimise the game");
    } else {
        other = pager.open_window("another program");
        expect(wait_until(
                   [&] {
                       pager.request_activation(*other);
                       return pager.active_window() == other && pager.stacked_above(*other, window);
                   },
                   settle_limit),
               "the window manager did not put another window in front");
    }
    expect(pager.active_window() != window, "the game is still the active window");
    return other;
}

std::size_t game_windows(Pager& pager) {
    const auto titles = pager.client_titles();
    return static_cast<std::size_t>(std::count_if(
        titles.begin(), titles.end(), [](const auto& t) { return t.rfind(title_prefix, 0) == 0; }));
}

// The second start must end by itself with status 0 and print nothing, and show no window of its
// own while it runs.
void expect_handed_over(const std::string& program, const GameProcess::Environment& env,
                        XSession& screen) {
    GameProcess second(program, env);
    const auto deadline = Clock::now() + exit_limit;
    while (second.alive() && Clock::now() < deadline) {
        expect(!screen.find_window(title_prefix, second.pid()),
               "the second start showed a window of its own");
        pause_for(milliseconds(20));
    }
    expect_clean_exit(second, "its start");
}

void run_case(const Case& c, const Options& options, GameProcess::Environment env, Game& game,
              Pager& pager, StartupMessages& launches, int number) {
    const std::optional<Window> other = put_away(game, pager, c.away);
    std::string startup_id;
    if (c.from_launcher) {
        startup_id = "zindrav-test-" + std::to_string(number) + "_TIME" +
                     std::to_string(launches.server_time());
        env.push_back({"DESKTOP_STARTUP_ID", startup_id});
    }
    expect_handed_over(options.game, env, game.x);
    expect(wait_until([&] { return pager.active_window() == game.x.window(); }, settle_limit),
           std::string(c.name) + ": the running game's window did not become the active one");
    expect(!pager.is_minimised(game.x.window()),
           std::string(c.name) + ": the running game stayed minimised");
    if (other)
        expect(pager.stacked_above(game.x.window(), *other),
               std::string(c.name) + ": the running game stayed behind the other window");
    expect(game_windows(pager) == 1,
           std::string(c.name) + ": " + std::to_string(game_windows(pager)) + " game windows");
    if (c.from_launcher)
        expect(launches.wait_for("remove: ID=" + startup_id, settle_limit),
               std::string(c.name) + ": the launch's startup notification was not ended");
    game.expect_alive();
    std::printf("second-start: %s: the running game came forward\n", c.name);
}

// A start that asks to play without flashing plays a game of its own beside one that flashes:
// bringing the flashing one forward would show the player what they asked not to see.
void expect_own_game_without_flashing(const Options& options, const GameProcess::Environment& env) {
    GameProcess second(options.game, env, {"--no-flashing"});
    XSession screen;
    expect(screen.attach(title_prefix, second.pid(), start_limit),
           "a start without flashing beside a flashing game showed no window; output:\n" +
               second.output());
    screen.send_close();
    expect_clean_exit(second, "the close of the game without flashing");
    std::printf("second-start: asked to play without flashing, it played a game of its own\n");
}

}  // namespace

// A second start of the game on the same session bus, while the first one's window is behind
// another window or minimised: it ends at once, and the running game's window comes forward.
int run_second_start(const Options& options) {
    expect(!options.window_manager.empty() && !options.session_bus.empty(),
           "second-start needs --window-manager PROGRAM --session-bus DBUS_DAEMON");
    GameProcess manager(options.window_manager, {});
    XSession probe;
    expect(probe.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    GameProcess bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"});
    const GameProcess::Environment env = {{"XDG_RUNTIME_DIR", bus.runtime_dir()},
                                          {"DBUS_SESSION_BUS_ADDRESS", wait_for_bus_address(bus)},
                                          {"QT_QPA_PLATFORM", "xcb"}};
    Game game(options.game, env);
    Pager pager;
    StartupMessages launches;
    int number = 0;
    for (const Case& c : cases) run_case(c, options, env, game, pager, launches, ++number);
    // The keyboard is the running game's again.
    expect_an_arrow_lights_box1(game);
    expect_own_game_without_flashing(options, env);
    close_and_expect_clean_exit(game);
    std::printf("second-start: the running game closed with status 0, nothing printed\n");
    return 0;
}

}  // namespace zindrav::x11
