#include <cstdio>
#include <optional>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

constexpr long monitor_width = 1280;
constexpr long monitor_height = 720;
const Rect monitor{0, 0, monitor_width, monitor_height};

// What the game asked of the compositor after it asked to be minimised, in its own Wayland log
// (WAYLAND_DEBUG): nothing if it never asked.
std::optional<std::string> requests_after_minimising(const std::string& log) {
    const std::size_t at = log.find(".set_minimized()");
    if (at == std::string::npos) return std::nullopt;
    return log.substr(at);
}

bool asks_for_activation(const std::string& requests) {
    return requests.find("xdg_activation_v1@") != std::string::npos &&
           (requests.find(".get_activation_token(") != std::string::npos ||
            requests.find(".activate(") != std::string::npos);
}

}  // namespace

// Minimize picked from the window menu of the game's own title bar under GNOME's compositor: the
// game asks for nothing more once minimised. An activation asked after it is what GNOME Shell
// announces as "is ready", as for a program that wants attention.
int run_menu_minimise(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty() && !options.pictures.empty(),
           "menu-minimise needs --compositor MUTTER --session-bus DBUS_DAEMON --pictures DIR");
    const std::vector<Capture> pictures = unlit_pictures(options.pictures);
    MutterSession mutter(options, "zindrav-menu-minimise", MutterSession::Kind::nested,
                         {{"MUTTER_DEBUG_DUMMY_MODE_SPECS",
                           std::to_string(monitor_width) + "x" + std::to_string(monitor_height)}});
    GameProcess game(options.game,
                     mutter.client_environment({{"XDG_SESSION_TYPE", "wayland"},
                                                {"XDG_CURRENT_DESKTOP", "GNOME"},
                                                {"WAYLAND_DEBUG", "client"}}),
                     {}, {"QT_QPA_PLATFORM"});
    XSession screen;
    screen.move_pointer(screen.screen_size().width - 1, screen.screen_size().height - 1);
    std::string summary;
    const Rect window =
        wait_for_own_frame_drawn(screen, monitor, 1, pictures, start_limit, summary);

    // A right-click on the caption opens the menu at the pointer; Minimize is its first item.
    // Mutter takes input from its nested window once it has been clicked into.
    const long caption_x = window.x + window.width / 3;
    const long caption_y = window.y + 13;
    std::optional<std::string> after;
    for (int attempt = 0; attempt < 10 && !after; ++attempt) {
        screen.move_pointer(caption_x, caption_y);
        screen.click_at_pointer();
        pause_for(milliseconds(300));
        screen.click_at_pointer(3);
        pause_for(milliseconds(500));
        screen.move_pointer(caption_x + 30, caption_y + 14);
        pause_for(milliseconds(200));
        screen.click_at_pointer();
        for (const auto until = Clock::now() + milliseconds(3000); !after && Clock::now() < until;
             pause_for(milliseconds(50)))
            after = requests_after_minimising(wayland_log(game.output()));
    }
    expect(after.has_value(), "the game never asked to be minimised from its menu");
    // Long enough for the keyboard to come back from the menu, and an activation with it.
    pause_for(milliseconds(1500));
    expect(game.alive(), "the game died; output:\n" + game.output());
    const std::string requests = *requests_after_minimising(wayland_log(game.output()));
    expect(!asks_for_activation(requests),
           "the game asked to be activated once minimised from its menu; its requests since:\n" +
               requests.substr(0, 6000));
    game.kill_now();
    std::printf("menu-minimise: nothing asked of the compositor after minimising\n");
    return 0;
}

}  // namespace zindrav::x11
