/*
 * Starts weston with a temporary folder as its XDG_RUNTIME_DIR, takes the socket that appears
 * there as the sign that it is up, and gives clients the same folder and socket name so that they
 * connect to it.
 */
#include "wayland_display.h"

#include <sys/stat.h>

#include <stdexcept>

#include "waiting.h"

namespace zindrav::bench {

namespace {

const std::string socket_name = "zindrav-bench";

bool is_socket(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

WaylandDisplay::WaylandDisplay() : m_dir("zindrav-wayland") {
    m_compositor = std::make_unique<sound_server::ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                                 "--width=1280", "--height=1024", "--idle-time=0",
                                 "--socket=" + socket_name},
        sound_server::Environment{{"XDG_RUNTIME_DIR", m_dir.path()}}, m_dir.path() + "/weston.log");
    const std::string socket = m_dir.path() + "/" + socket_name;
    // The wait also ends when weston exits, so a failed start is reported without using up
    // start_limit. Its end alone does not tell which of the two happened, hence the second look
    // for the socket.
    if (!sound_server::wait_until([&] { return is_socket(socket) || !m_compositor->alive(); },
                                  sound_server::start_limit) ||
        !is_socket(socket)) {
        throw std::runtime_error("weston did not start:\n" +
                                 sound_server::read_whole(m_dir.path() + "/weston.log"));
    }
}

WaylandDisplay::~WaylandDisplay() { m_compositor.reset(); }

sound_server::Environment WaylandDisplay::client_environment() const {
    return {{"XDG_RUNTIME_DIR", m_dir.path()},
            {"WAYLAND_DISPLAY", socket_name},
            {"QT_QPA_PLATFORM", "wayland"}};
}

}  // namespace zindrav::bench
