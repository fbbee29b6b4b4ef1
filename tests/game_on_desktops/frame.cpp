#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

struct Outer {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    bool operator==(const Outer&) const = default;
};

std::string describe(const Outer& outer) {
    return std::to_string(outer.width) + "x" + std::to_string(outer.height) + " at " +
           std::to_string(outer.left) + "," + std::to_string(outer.top);
}

// The client area grown by the frame extents, in device pixels.
std::optional<Outer> outer_of(XSession& x) {
    const auto extents = x.frame_extents();
    const auto client = x.client_rect();
    if (!extents || !client) return std::nullopt;
    const auto [left, right, top, bottom] = *extents;
    return Outer{client->x - left, client->y - top, client->width + left + right,
                 client->height + top + bottom};
}

struct FrameCheck {
    double scale;
    Size screen;
    // A frame of an odd number of device pixels cannot be matched by whole device-independent
    // pixels of client area; up to one of those is allowed at a scale above 1.
    long slack() const { return scale > 1 ? std::lround(std::ceil(scale)) : 0; }
    bool right_size(const Outer& o) const {
        return std::labs(o.width - std::lround(446 * scale)) <= slack() &&
               std::labs(o.height - std::lround(223 * scale)) <= slack();
    }
    // Centred on an axis where the frame fits the screen; on one where it does not, its start
    // (the title bar's, with the window menu) on the screen's edge.
    bool centred(const Outer& o) const {
        const double limit = 0.5 + static_cast<double>(slack());
        const auto placed = [limit](long start, long span, long screen_span) {
            if (span > screen_span) return start == 0;
            return std::fabs(static_cast<double>(start) - (screen_span - span) / 2.0) <= limit;
        };
        return placed(o.left, o.width, screen.width) && placed(o.top, o.height, screen.height);
    }
};

}  // namespace

// The outer size is counted in device-independent pixels: 446 x 223 times the scale factor.
int run_frame(const Options& options) {
    expect(!options.window_manager.empty(), "frame needs --window-manager PROGRAM");
    GameProcess manager(options.window_manager, {});
    XSession probe;
    expect(probe.wait_for_window_manager(start_limit),
           "the window manager never announced itself; output:\n" + manager.output());
    GameProcess::Environment env;
    if (options.scale != "1") env.push_back({"QT_SCALE_FACTOR", options.scale});
    const double scale = std::stod(options.scale);
    Game game(options.game, env, scale);
    const FrameCheck check{scale, game.x.screen_size()};

    std::optional<Outer> outer;
    const auto deadline = Clock::now() + milliseconds(10'000);
    while (Clock::now() < deadline) {
        game.expect_alive();
        outer = outer_of(game.x);
        if (outer && check.right_size(*outer) && check.centred(*outer)) break;
        pause_for(milliseconds(50));
    }
    expect(outer.has_value(), "the window manager reported no frame extents");
    const auto extents = *game.x.frame_extents();
    std::printf("frame at %s: extents left %ld right %ld top %ld bottom %ld; outer %s on %ldx%ld\n",
                options.scale.c_str(), extents[0], extents[1], extents[2], extents[3],
                describe(*outer).c_str(), check.screen.width, check.screen.height);
    expect(check.right_size(*outer), "the outer size is " + describe(*outer));
    expect(check.centred(*outer), "the window is not centred: " + describe(*outer));

    // The window manager may carry a request out for a moment, but the game undoes it: the window
    // must come back to its place and size, and stay there for a second.
    const std::pair<const char*, const char*> requests[] = {
        {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"_NET_WM_STATE_FULLSCREEN", nullptr},
    };
    for (const auto& [first, second] : requests) {
        game.x.request_state(first, second);
        const auto back_by = Clock::now() + milliseconds(10'000);
        std::optional<Outer> now;
        auto steady_since = Clock::now();
        while (Clock::now() < back_by) {
            game.expect_alive();
            now = outer_of(game.x);
            if (now != outer) steady_since = Clock::now();
            if (Clock::now() - steady_since >= milliseconds(1000)) break;
            pause_for(milliseconds(20));
        }
        expect(now == outer, std::string("after ") + first + " the window is " +
                                 (now ? describe(*now) : std::string("gone")));
        std::printf("frame at %s: %s left the window at %s\n", options.scale.c_str(), first,
                    describe(*outer).c_str());
    }
    expect_an_arrow_lights_box1(game);
    close_and_expect_clean_exit(game);
    std::printf("frame at %s: closed with status 0, nothing printed\n", options.scale.c_str());
    return 0;
}

}  // namespace zindrav::x11
