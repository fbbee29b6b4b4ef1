/*
 * Brings up Xvfb, then openbox on it, and waits for each one's own sign of readiness: the display
 * number in a file, then a property on the root window. The number becomes m_name.
 * client_environment() passes that to openbox, to xprop and to callers, so it must be set before
 * any of them runs.
 */
#include "x_display.h"

#include "waiting.h"

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zindrav::bench {

namespace {

using sound_server::query_limit;
using sound_server::read_whole;
using sound_server::start_limit;
using sound_server::wait_until;

}  // namespace

XDisplay::XDisplay() : m_dir("zindrav-x") {
    // Xvfb writes the display number it took to its stdout, once it accepts connections.
    m_server = std::make_unique<sound_server::ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"},
        sound_server::Environment{}, m_dir.path() + "/xvfb.log", m_dir.path() + "/display");
    if (!wait_until([&] { return !read_display_number().empty() || !m_server->alive(); },
                    start_limit) ||
        read_display_number().empty()) {
        throw std::runtime_error("Xvfb did not start:\n" + read_whole(m_dir.path() + "/xvfb.log"));
    }
    m_name = ":" + read_display_number();
    m_window_manager = std::make_unique<sound_server::ChildProcess>(
        std::vector<std::string>{"openbox"}, client_environment(), m_dir.path() + "/openbox.log");
    if (!wait_until([&] { return window_manager_announced(); }, start_limit)) {
        throw std::runtime_error("openbox did not start:\n" +
                                 read_whole(m_dir.path() + "/openbox.log"));
    }
}

XDisplay::~XDisplay() {
    // The window manager goes first, while the server it is a client of still runs.
    m_window_manager.reset();
    m_server.reset();
}

std::string XDisplay::read_display_number() const {
    const std::string text = read_whole(m_dir.path() + "/display");
    // Without its newline the number may be half written: "1" could be the start of "12\n", which
    // gives "12". Until then the result is empty, which the constructor takes as not ready.
    if (text.empty() || text.back() != '\n') return {};
    return text.substr(0, text.size() - 1);
}

bool XDisplay::window_manager_announced() const {
    const sound_server::CommandResult result = sound_server::run_command(
        {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, client_environment(), query_limit);
    // xprop also exits with 0 when the property is missing, so its output has to name a window.
    return result.status && WIFEXITED(*result.status) && WEXITSTATUS(*result.status) == 0 &&
           result.output.find("window id") != std::string::npos;
}

}  // namespace zindrav::bench
