#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

namespace zindrav::x11 {

namespace {

// Qt's own warning, which every Qt program prints where the session has no runtime folder.
std::string without_qt_runtime_warning(std::string output) {
    const std::string line = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '";
    const auto at = output.find(line);
    if (at == std::string::npos) return output;
    const auto end = output.find('\n', at);
    output.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    return output;
}

}  // namespace

// On an X11 session where no Wayland display can be (su, sudo, ssh -X leave no runtime folder),
// the game starts, plays and ends printing nothing of its own.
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
        close_and_expect_clean_exit(game, without_qt_runtime_warning);
    }
    return 0;
}

}  // namespace zindrav::x11
