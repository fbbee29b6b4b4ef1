#include <cstdio>
#include <optional>
#include <regex>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

constexpr const char* token = "zindrav-launch-token-1";

// In the game's own Wayland log (WAYLAND_DEBUG): the line number of its toplevel's first
// configure, and of the launch token handed over for the toplevel's surface.
struct Handover {
    std::optional<long> first_configure;
    std::optional<long> token_given;
};

Handover read_handover(const std::string& log) {
    const std::regex xdg_surface(
        R"(get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))");
    const std::regex toplevel(R"(xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))");
    std::string surface_of_xdg, xdg_of_toplevel, surface, toplevel_id;
    Handover seen;
    long number = 0;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, xdg_surface)) {
            xdg_of_toplevel = match[1];
            surface_of_xdg = match[2];
        } else if (std::regex_search(line, match, toplevel) && toplevel_id.empty() &&
                   match[1] == xdg_of_toplevel) {
            toplevel_id = match[2];
            surface = surface_of_xdg;
        } else if (!toplevel_id.empty() && !seen.first_configure &&
                   line.find("xdg_toplevel@" + toplevel_id + ".configure(") != std::string::npos) {
            seen.first_configure = number;
        } else if (!surface.empty() &&
                   line.find(std::string(".activate(\"") + token + "\", wl_surface@" + surface +
                             ")") != std::string::npos) {
            seen.token_given = number;
        }
    }
    return seen;
}

}  // namespace

// Launched with a token (as GNOME's launcher starts it on Wayland), the game hands the token to
// the compositor with its first window, before the compositor has configured it: a compositor
// that waits for the token before activating a new window (GNOME Shell, which meanwhile keeps
// its launch spinner turning) then gets it.
int run_launch_token(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty(),
           "launch-token needs --compositor MUTTER --session-bus DBUS_DAEMON");
    MutterSession mutter(options, "zindrav-launch", MutterSession::Kind::headless);
    GameProcess game(options.game,
                     mutter.client_environment({{"QT_QPA_PLATFORM", "wayland"},
                                                {"XDG_ACTIVATION_TOKEN", token},
                                                {"WAYLAND_DEBUG", "client"}}),
                     {}, {"DISPLAY"});
    Handover seen;
    for (const auto until = Clock::now() + start_limit;
         !seen.first_configure && Clock::now() < until && game.alive(); pause_for(milliseconds(50)))
        seen = read_handover(wayland_log(game.output()));
    expect(seen.first_configure.has_value(),
           "the compositor never configured the game's window; output begins:\n" +
               game.output().substr(0, 4000));
    expect(seen.token_given.has_value() && *seen.token_given < *seen.first_configure,
           "the game did not hand the launch token over before its window was configured");
    game.kill_now();
    std::printf("launch-token: the token went with the first window, before its first configure\n");
    return 0;
}

}  // namespace zindrav::x11
