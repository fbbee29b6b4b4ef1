#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "screen_pixels.h"

namespace zindrav::x11 {

namespace {

// A scaled screen as a player's desktop makes one: Qt's scale factor, or the font resolution
// GNOME on X11 sets for its scale (Xft.dpi), which Qt takes as the ratio.
struct ScaledScreen {
    const char* how;
    const char* value;
    double ratio;
};

constexpr ScaledScreen screens[] = {
    {"QT_SCALE_FACTOR", "1", 1}, {"QT_SCALE_FACTOR", "1.25", 1.25}, {"QT_SCALE_FACTOR", "1.5", 1.5},
    {"QT_SCALE_FACTOR", "2", 2}, {"QT_SCALE_FACTOR", "3", 3},       {"Xft.dpi", "120", 1.25},
    {"Xft.dpi", "192", 2},
};

void check_screen(const Options& options, XSession& display, const ScaledScreen& screen,
                  const std::vector<Capture>& pictures) {
    const std::string name = std::string(screen.how) + "=" + screen.value;
    GameProcess::Environment env;
    if (std::string(screen.how) == "Xft.dpi") {
        display.set_resources(std::string("Xft.dpi:\t") + screen.value + "\n");
    } else {
        display.set_resources("");
        env.push_back({screen.how, screen.value});
    }
    Game game(options.game, env, screen.ratio);
    const auto client = game.x.client_rect();
    expect(client.has_value(), name + ": the client area cannot be read");
    const auto shown = game.x.capture({0, 0, client->width, client->height});
    expect(shown.has_value(), name + ": the client area cannot be read");
    std::string summary;
    if (const auto wrong = check_key_boxes(*shown, screen.ratio, pictures, 0, 0, summary))
        throw Failure(name + ": " + *wrong);
    if (const auto wrong = check_zone_mark(*shown, screen.ratio))
        throw Failure(name + ": " + *wrong);
    std::printf("scaled-pictures at %s: boxes and zone mark on whole device pixels; %s\n",
                name.c_str(),
                summary.empty() ? "each box is its picture to the pixel" : summary.c_str());
    close_and_expect_clean_exit(game);
}

}  // namespace

// The key boxes and the zone mark under a window manager, at each ratio in the table: at 1 the
// boxes are their pictures to the pixel; above, each picture is drawn for the screen.
int run_scaled_pictures(const Options& options) {
    expect(!options.window_manager.empty() && !options.pictures.empty(),
           "scaled-pictures needs --window-manager PROGRAM --pictures DIR");
    const std::vector<Capture> pictures = unlit_pictures(options.pictures);
    GameProcess manager(options.window_manager, {});
    XSession display;
    expect(display.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    for (const ScaledScreen& screen : screens) check_screen(options, display, screen, pictures);
    display.set_resources("");
    return 0;
}

}  // namespace zindrav::x11
