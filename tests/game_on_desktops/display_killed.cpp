#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "driver.h"

namespace zindrav::x11 {

namespace {

// An X server of the driver's own, on a display number it picks itself, so that killing it
// leaves every other display alone.
class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::string& server)
        : m_server(server, {},
                   {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}) {
        // The number comes first on its stdout, once the server takes connections.
        const auto deadline = Clock::now() + start_limit;
        while (m_number.empty() && m_server.alive() && Clock::now() < deadline) {
            const std::string out = m_server.output();
            const auto end = out.find('\n');
            if (end != std::string::npos && end > 0 && out.find_first_not_of("0123456789") == end) {
                m_number = out.substr(0, end);
            } else {
                pause_for(milliseconds(20));
            }
        }
        expect(!m_number.empty(), "Xvfb did not start; output:\n" + m_server.output());
    }
    std::string name() const { return ":" + m_number; }
    // As a crash would; what a killed server leaves behind is removed.
    void kill() {
        m_server.kill_now();
        std::remove(("/tmp/.X11-unix/X" + m_number).c_str());
        std::remove(("/tmp/.X" + m_number + "-lock").c_str());
    }

  private:
    GameProcess m_server;
    std::string m_number;
};

// Qt's one line. Its reader thread notices first as a rule; where an Xlib call meets the broken
// connection first, Qt's handler for Xlib says so in its own words and Xlib adds its report.
bool is_qt_broken_connection_report(const std::string& output) {
    const auto first_end = output.find('\n');
    if (first_end == std::string::npos) return false;
    const std::string first = output.substr(0, first_end + 1);
    const std::string rest = output.substr(first_end + 1);
    if (first.starts_with("The X11 connection broke (error ") &&
        first.ends_with("). Did the X11 server die?\n"))
        return rest.empty();
    return first.starts_with("The X11 connection broke: ") && first.ends_with(")\n") &&
           rest.starts_with("XIO:  fatal IO error ");
}

}  // namespace

// The game's X server dies under it: Qt says so and the game ends with status 1, with nothing
// else printed (a sanitized build adds no report).
int run_display_killed(const Options& options) {
    expect(!options.x_server.empty(), "display-killed needs --x-server XVFB");
    // At once, and once the sound and the pads have been loaded.
    for (const milliseconds after : {milliseconds(0), milliseconds(1500)}) {
        PrivateDisplay display(options.x_server);
        setenv("DISPLAY", display.name().c_str(), 1);
        GameProcess game(options.game, {{"DISPLAY", display.name()}});
        {
            // Closed before the server dies, or Xlib would end the driver too.
            XSession x;
            expect(x.attach(title_prefix, game.pid(), start_limit),
                   "no window appeared; output:\n" + game.output());
            const auto deadline = Clock::now() + start_limit;
            while (x.box1() != BoxLook::unlit && Clock::now() < deadline)
                pause_for(milliseconds(20));
            expect(x.box1() == BoxLook::unlit, "the first row never showed an unlit box 1");
        }
        pause_for(after);
        expect(game.alive(), "the game died; output:\n" + game.output());
        display.kill();
        const auto status = game.wait_for_exit(milliseconds(30'000));
        if (!status) game.kill_now();
        expect(status.has_value(), "the game still ran 30 s after its X server died");
        const std::string output = game.output();
        std::printf(
            "X server killed %lld ms after the first row: the game %s and printed %zu "
            "bytes\n",
            static_cast<long long>(after.count()), describe_status(*status).c_str(), output.size());
        expect(WIFEXITED(*status) && WEXITSTATUS(*status) == 1,
               "the game " + describe_status(*status) + "; output:\n" + output);
        expect(is_qt_broken_connection_report(output), "the game printed:\n" + output);
    }
    return 0;
}

}  // namespace zindrav::x11
