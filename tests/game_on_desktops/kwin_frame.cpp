#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

namespace fs = std::filesystem;

const std::string report_mark = "zindrav-window ";

// Prints every window's outer size and the size of its surface (the client area, inside KWin's
// frame) whenever they change; KWin writes what a script prints to its stderr.
constexpr const char* report_script = R"(function report(w) {
    print("zindrav-window " + w.frameGeometry.width + "x" + w.frameGeometry.height + " " +
          w.bufferGeometry.width + "x" + w.bufferGeometry.height + " " + w.caption);
}
function watch(w) {
    report(w);
    w.frameGeometryChanged.connect(function () { report(w); });
    w.captionChanged.connect(function () { report(w); });
}
workspace.clientList().forEach(watch);
workspace.clientAdded.connect(watch);
)";

constexpr const char* script_metadata = R"({
    "KPlugin": {"Id": "zindrav-outer-size", "Name": "zindrav-outer-size", "EnabledByDefault": true},
    "KPackageStructure": "KWin/Script",
    "X-Plasma-API": "javascript",
    "X-Plasma-MainScript": "code/main.js"
}
)";

// Plasma's own choice of decoration, whatever KWin was built to fall back on.
constexpr const char* kwin_config = R"([org.kde.kdecoration2]
library=org.kde.breeze
theme=Breeze

[Plugins]
zindrav-outer-sizeEnabled=true
)";

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << text;
    expect(static_cast<bool>(out), "cannot write " + path.string());
}

// A home of KWin's own, removed with it: the copy of the program (the installed one carries a
// file capability that a sandbox may refuse to run), and configuration and data in place of the
// user's, whose fonts and decoration settings would change the frame.
class KwinHome {
  public:
    explicit KwinHome(const std::string& installed) {
        char dir_template[] = "/tmp/zindrav-kwin-XXXXXX";
        expect(mkdtemp(dir_template) != nullptr, "cannot make a folder for KWin");
        m_dir = dir_template;
        // No destructor runs for a constructor that throws.
        try {
            fs::copy_file(installed, program());
            fs::permissions(program(), fs::perms::owner_exec, fs::perm_options::add);
            const fs::path script = data() + "/kwin/scripts/zindrav-outer-size";
            write_file(script / "metadata.json", script_metadata);
            write_file(script / "contents/code/main.js", report_script);
            write_file(config() + "/kwinrc", kwin_config);
        } catch (...) {
            remove();
            throw;
        }
    }
    ~KwinHome() { remove(); }
    KwinHome(const KwinHome&) = delete;
    KwinHome& operator=(const KwinHome&) = delete;

    std::string program() const { return m_dir + "/kwin_wayland"; }
    std::string home() const { return m_dir; }
    std::string config() const { return m_dir + "/config"; }
    std::string data() const { return m_dir + "/data"; }
    std::string cache() const { return m_dir + "/cache"; }

  private:
    void remove() const {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::string m_dir;
};

struct Sizes {
    long outer_width = 0;
    long outer_height = 0;
    long client_width = 0;
    long client_height = 0;
    bool operator==(const Sizes&) const = default;
    bool right() const { return outer_width == 446 && outer_height == 223; }
};

std::string describe(const Sizes& s) {
    return "outer " + std::to_string(s.outer_width) + "x" + std::to_string(s.outer_height) +
           ", client " + std::to_string(s.client_width) + "x" + std::to_string(s.client_height);
}

// The sizes KWin last reported for the game's window.
std::optional<Sizes> last_report(const std::string& log) {
    std::optional<Sizes> last;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find(report_mark);
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + report_mark.size()));
        Sizes sizes;
        char by = 0;
        std::string caption;
        fields >> sizes.outer_width >> by >> sizes.outer_height >> sizes.client_width >> by >>
            sizes.client_height >> std::ws;
        if (!fields) continue;
        std::getline(fields, caption);
        if (caption.rfind(title_prefix, 0) == 0) last = sizes;
    }
    return last;
}

}  // namespace

// KDE's compositor on Wayland decorates the game's window with Breeze and tells the game nothing
// of that frame: a title bar and no side borders. The outer size KWin gives the window, read by a
// KWin script, must still be 446 x 223.
int run_kwin_frame(const Options& options) {
    expect(!options.compositor.empty() && !options.session_bus.empty(),
           "kwin-frame needs --compositor KWIN_WAYLAND --session-bus DBUS_DAEMON");
    const KwinHome kwin(options.compositor);
    // Its socket in KWin's folder, so that none is left in /tmp once the bus is killed.
    GameProcess bus(options.session_bus, {},
                    {"--session", "--nofork", "--print-address",
                     "--address=unix:path=" + kwin.home() + "/bus"});
    const std::string bus_address = wait_for_bus_address(bus);
    const std::string runtime = bus.runtime_dir();
    const std::string socket = "zindrav-kwin";
    // What a Plasma session sets: with it KWin takes KDE's fonts, and Breeze its title bar's
    // height from them.
    const GameProcess::Environment plasma_session = {
        {"XDG_RUNTIME_DIR", runtime},    {"DBUS_SESSION_BUS_ADDRESS", bus_address},
        {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"},
        {"KDE_FULL_SESSION", "true"},    {"KDE_SESSION_VERSION", "5"}};
    GameProcess::Environment kwin_env = plasma_session;
    kwin_env.insert(kwin_env.end(), {{"HOME", kwin.home()},
                                     {"XDG_CONFIG_HOME", kwin.config()},
                                     {"XDG_DATA_HOME", kwin.data()},
                                     {"XDG_CACHE_HOME", kwin.cache()}});
    GameProcess compositor(kwin.program(), kwin_env,
                           {"--virtual", "--width", "1280", "--height", "1024", "--socket", socket,
                            "--no-lockscreen", "--no-global-shortcuts"},
                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"});
    expect(wait_for_file(runtime + "/" + socket, start_limit),
           "the compositor never opened its socket; output:\n" + compositor.output());

    GameProcess::Environment game_env = plasma_session;
    game_env.push_back({"WAYLAND_DISPLAY", socket});
    // Qt picks Wayland by itself, as in a Plasma session; who draws the title bar is the game's
    // choice.
    GameProcess game(options.game, game_env, {},
                     {"DISPLAY", "QT_QPA_PLATFORM", "QT_WAYLAND_DISABLE_WINDOWDECORATION"});

    // The window is judged once KWin's report of it has stayed the same for a while.
    constexpr milliseconds settle{500};
    std::optional<Sizes> seen;
    auto since = Clock::now();
    for (const auto until = Clock::now() + start_limit; Clock::now() < until;
         pause_for(milliseconds(50))) {
        expect(game.alive(), "the game died; output:\n" + game.output());
        expect(compositor.alive(), "KWin died; output:\n" + compositor.output());
        const auto sizes = last_report(compositor.output());
        if (sizes != seen) {
            seen = sizes;
            since = Clock::now();
        } else if (seen && seen->right() && Clock::now() - since >= settle) {
            break;
        }
    }
    expect(seen.has_value(),
           "KWin never reported the game's window; its output:\n" + compositor.output());
    expect(seen->right(),
           "KWin gave the game's window " + describe(*seen) + "; the outer size must be 446x223");
    // Otherwise the game drew a title bar of its own, and Breeze's frame was not what was measured.
    expect(seen->client_height < seen->outer_height,
           "KWin drew no frame around the game's window: " + describe(*seen));
    game.kill_now();
    std::printf("kwin-frame: under KWin with Breeze, %s\n", describe(*seen).c_str());
    return 0;
}

}  // namespace zindrav::x11
