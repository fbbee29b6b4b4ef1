#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

struct Case {
    const char* name;
    // Given by a launcher; weston 10 speaks no xdg-activation, so the game cannot use it there,
    // but it must still take it and end.
    const char* activation_token;
};

constexpr Case cases[] = {
    {"from a terminal", nullptr},
    {"from a launcher", "zindrav-test-token"},
};

// Every window a client makes is an xdg_toplevel, which weston's protocol log shows asked for.
std::size_t toplevels(const GameProcess& compositor) {
    const std::string log = compositor.output();
    std::size_t count = 0;
    for (auto at = log.find(".get_toplevel("); at != std::string::npos;
         at = log.find(".get_toplevel(", at + 1))
        ++count;
    return count;
}

bool wait_for_toplevels(const GameProcess& compositor, std::size_t wanted, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (toplevels(compositor) != wanted) {
        if (Clock::now() >= deadline) return false;
        pause_for(milliseconds(100));
    }
    return true;
}

}  // namespace

// A second start on the same session bus under weston: it ends with status 0, prints nothing and
// makes no window of its own, and the running game goes on.
int run_wayland_second_start(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty(),
           "wayland-second-start needs --compositor WESTON --session-bus DBUS_DAEMON");
    GameProcess bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"});
    const std::string bus_address = wait_for_bus_address(bus);
    const std::string socket = "zindrav-second-start";
    GameProcess compositor(
        options.compositor, {},
        {"--backend=headless-backend.so", "--use-pixman", "--width=1024", "--height=768",
         "--socket=" + socket, "--idle-time=0", "--logger-scopes=proto"});
    expect(wait_for_file(compositor.runtime_dir() + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    GameProcess::Environment env = {{"XDG_RUNTIME_DIR", compositor.runtime_dir()},
                                    {"WAYLAND_DISPLAY", socket},
                                    {"QT_QPA_PLATFORM", "wayland"},
                                    {"ZINDRAV_TITLE_BAR", "game"},
                                    {"DBUS_SESSION_BUS_ADDRESS", bus_address}};
    GameProcess game(options.game, env, {}, {"QT_WAYLAND_DISABLE_WINDOWDECORATION"});
    expect(wait_for_toplevels(compositor, 1, start_limit),
           "the game made no window; output:\n" + game.output());
    for (const Case& c : cases) {
        GameProcess::Environment launch = env;
        if (c.activation_token) launch.push_back({"XDG_ACTIVATION_TOKEN", c.activation_token});
        GameProcess second(options.game, launch, {}, {"QT_WAYLAND_DISABLE_WINDOWDECORATION"});
        const auto deadline = Clock::now() + exit_limit;
        while (second.alive() && Clock::now() < deadline) {
            expect(toplevels(compositor) == 1,
                   std::string(c.name) + ": the second start made a window of its own");
            pause_for(milliseconds(100));
        }
        expect_clean_exit(second, "its start");
        expect(toplevels(compositor) == 1,
               std::string(c.name) + ": the second start made a window of its own");
        expect(game.alive(),
               std::string(c.name) + ": the running game died; output:\n" + game.output());
        std::printf("wayland-second-start: %s: the second start ended with status 0\n", c.name);
    }
    expect(game.output().empty(), "the running game printed:\n" + game.output());
    expect(compositor.alive(), "the compositor died");
    return 0;
}

}  // namespace zindrav::x11
