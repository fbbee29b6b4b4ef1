#include <csignal>
#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

// A session bus that takes connections but never answers, as a stopped one does, must not hold
// the start: the game plays as it does with no bus.
int run_stalled_bus(const Options& options) {
    expect(!options.session_bus.empty(), "stalled-bus needs --session-bus DBUS_DAEMON");
    GameProcess bus(options.session_bus, {}, {"--session", "--nofork", "--print-address"});
    const std::string address = wait_for_bus_address(bus);
    ::kill(bus.pid(), SIGSTOP);
    Game game(options.game, {{"XDG_RUNTIME_DIR", bus.runtime_dir()},
                             {"DBUS_SESSION_BUS_ADDRESS", address},
                             {"QT_QPA_PLATFORM", "xcb"}});
    expect_an_arrow_lights_box1(game);
    close_and_expect_clean_exit(game);
    ::kill(bus.pid(), SIGCONT);
    std::printf("stalled-bus: the game played and closed with status 0, nothing printed\n");
    return 0;
}

}  // namespace zindrav::x11
