#include <X11/keysym.h>

#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

// Two monitors side by side in mutter's nested window, the left at scale 2 and the right at 1.
constexpr long monitor_width = 1280;
constexpr long monitor_height = 720;
const Rect left_monitor{0, 0, monitor_width, monitor_height};
const Rect right_monitor{monitor_width, 0, monitor_width, monitor_height};

// GNOME's keys for moving a window to the monitor beside it; mutter takes input from its nested
// window once it has been clicked into.
void move_window(XSession& screen, const Rect& window, unsigned long direction) {
    screen.move_pointer(window.x + window.width / 3, window.y + window.height / 3);
    screen.click_at_pointer();
    pause_for(milliseconds(300));
    screen.chord({XK_Super_L, XK_Shift_L, direction});
    // Out of the way, so that the pointer is drawn over no window.
    screen.move_pointer(screen.screen_size().width - 1, screen.screen_size().height - 1);
}

}  // namespace

// The game moved between monitors of scale 2 and 1 under GNOME's compositor: the boxes and the
// frame are drawn anew at each monitor's ratio, its pictures for 1 to the pixel there.
int run_scale_move(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty() && !options.pictures.empty(),
           "scale-move needs --compositor MUTTER --session-bus DBUS_DAEMON --pictures DIR");
    const std::vector<Capture> pictures = unlit_pictures(options.pictures);
    MutterSession mutter(options, "zindrav-scale-move", MutterSession::Kind::nested,
                         {{"MUTTER_DEBUG_NUM_DUMMY_MONITORS", "2"},
                          {"MUTTER_DEBUG_DUMMY_MONITOR_SCALES", "2,1"},
                          {"MUTTER_DEBUG_DUMMY_MODE_SPECS",
                           std::to_string(monitor_width) + "x" + std::to_string(monitor_height)}});
    GameProcess game(options.game,
                     mutter.client_environment(
                         {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}),
                     {}, {"QT_QPA_PLATFORM"});
    XSession screen;
    screen.move_pointer(screen.screen_size().width - 1, screen.screen_size().height - 1);

    std::string summary;
    Rect window = wait_for_own_frame_drawn(screen, left_monitor, 2, pictures, start_limit, summary);
    std::printf("scale-move at 2: %s\n", summary.c_str());
    move_window(screen, window, XK_Right);
    window = wait_for_own_frame_drawn(screen, right_monitor, 1, pictures, start_limit, summary);
    std::printf("scale-move: moved to the monitor at 1, each box its picture to the pixel\n");
    move_window(screen, window, XK_Left);
    window = wait_for_own_frame_drawn(screen, left_monitor, 2, pictures, start_limit, summary);
    std::printf("scale-move: back at 2: %s\n", summary.c_str());

    close_by_own_button(screen, game, window, 2);
    std::printf("scale-move: closed with status 0, nothing printed\n");
    return 0;
}

}  // namespace zindrav::x11
