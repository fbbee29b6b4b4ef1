#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

// A weston output of an integer scale (all weston offers), with Qt's scale factor on top for the
// fractional ratios a GNOME or KDE session on Debian 13 gives its clients.
struct ScaledOutput {
    int output_scale;
    const char* qt_scale_factor;
    double ratio;
};

constexpr ScaledOutput outputs[] = {{2, "1", 2}, {1, "1.25", 1.25}, {1, "1.5", 1.5}, {1, "3", 3}};

// Weston's output in device pixels, on a black desktop without a panel, nested in the X display
// so that its output can be read from the screen.
constexpr long output_width = 1400;
constexpr long output_height = 900;

class WestonConfig {
  public:
    explicit WestonConfig(int scale) {
        char dir[] = "/tmp/zindrav-weston-XXXXXX";
        if (!mkdtemp(dir)) throw Failure("cannot make a folder for weston's configuration");
        m_dir = dir;
        std::ofstream(path()) << "[core]\nidle-time=0\n"
                                 "[shell]\nbackground-color=0xff000000\npanel-position=none\n"
                                 "[output]\nname=X1\nscale="
                              << scale << "\n";
    }
    ~WestonConfig() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    WestonConfig(const WestonConfig&) = delete;
    WestonConfig& operator=(const WestonConfig&) = delete;
    std::string path() const { return m_dir + "/weston.ini"; }

  private:
    std::string m_dir;
};

void check_output(const Options& options, const ScaledOutput& output,
                  const std::vector<Capture>& pictures) {
    const WestonConfig config(output.output_scale);
    const std::string socket = "zindrav-scaled";
    GameProcess compositor(
        options.compositor, {},
        {"--backend=x11-backend.so", "--use-pixman", "--config=" + config.path(),
         "--width=" + std::to_string(output_width / output.output_scale),
         "--height=" + std::to_string(output_height / output.output_scale), "--socket=" + socket});
    expect(wait_for_file(compositor.runtime_dir() + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());
    GameProcess game(options.game, {{"XDG_RUNTIME_DIR", compositor.runtime_dir()},
                                    {"WAYLAND_DISPLAY", socket},
                                    {"QT_QPA_PLATFORM", "wayland"},
                                    {"QT_SCALE_FACTOR", output.qt_scale_factor}});
    XSession screen;
    // Weston draws the pointer over its output while the X pointer is in its window.
    screen.move_pointer(screen.screen_size().width - 1, screen.screen_size().height - 1);
    std::string summary;
    const Rect window = wait_for_own_frame_drawn(screen, {0, 0, output_width, output_height},
                                                 output.ratio, pictures, start_limit, summary);
    std::printf("scaled-frame at %.2f: border and title bar's line whole; %s\n", output.ratio,
                summary.c_str());

    close_by_own_button(screen, game, window, output.ratio);
}

}  // namespace

// The game under weston, where it draws its own frame: at each ratio its border and title bar's
// line on whole device pixels and its key boxes drawn for the ratio; then its own close button.
int run_scaled_frame(const Options& options) {
    expect(!options.compositor.empty() && !options.pictures.empty(),
           "scaled-frame needs --compositor WESTON --pictures DIR");
    const std::vector<Capture> pictures = unlit_pictures(options.pictures);
    for (const ScaledOutput& output : outputs) check_output(options, output, pictures);
    std::printf(
        "scaled-frame: closed by its own button each time with status 0, nothing printed\n");
    return 0;
}

}  // namespace zindrav::x11
