#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

namespace zindrav::x11 {

// On an X11 session where no Wayland display can be (su, sudo, ssh -X leave no runtime folder),
// the game starts, plays and ends printing nothing, not even Qt's notice of the folder it made up.
int run_no_wayland(const Options& options) {
    struct Case {
        const char* what;
        GameProcess::Environment env;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"no runtime folder",
         {},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
        {"no runtime folder, a display named",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"}},
        {"a runtime folder with no compositor in it",
         {},
         {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DISPLAY"}},
    };
    for (const Case& c : cases) {
        std::printf("%s\n", c.what);
        Game game(options.game, c.env, 1, c.removed);
        expect_an_arrow_lights_box1(game);
        close_and_expect_clean_exit(game);
    }
    return 0;
}

}  // namespace zindrav::x11
