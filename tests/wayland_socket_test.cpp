/*
 * Checks the two steps that come before talking to a Wayland compositor: working out the socket's
 * path from environment variables, and making sure that a socket is what lies there. The first
 * test passes the variables in as plain values, so it neither reads nor changes the real
 * environment. The second needs real files and makes them in a temporary folder that it removes at
 * the end.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "desktop/wayland_socket.h"

namespace zindrav {
namespace {

TEST(WaylandSocket, TheProbeLooksWhereLibwaylandLooks) {
    struct Case {
        WaylandVariables variables;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {{.display = "wayland-1", .runtime_dir = "/run/user/1000"}, "/run/user/1000/wayland-1"},
        // No name: libwayland's default one.
        {{.runtime_dir = "/run/user/1000"}, "/run/user/1000/wayland-0"},
        // An absolute name needs no runtime folder.
        {{.display = "/tmp/w/compositor"}, "/tmp/w/compositor"},
        {{.display = "/tmp/w/compositor", .runtime_dir = "/run/user/1000"}, "/tmp/w/compositor"},
        // su, sudo and ssh leave no runtime folder: libwayland would print an error, not connect.
        {{}, std::nullopt},
        {{.display = "wayland-0"}, std::nullopt},
        {{.display = "wayland-0", .runtime_dir = ""}, std::nullopt},
        {{.display = "wayland-0", .runtime_dir = "run/user/1000"}, std::nullopt},
        // A handed-over connection serves one client, and that is Qt.
        {{.socket = "5", .display = "wayland-0", .runtime_dir = "/run/user/1000"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The message prints an unset variable as (unset), which keeps it apart from one that is
        // set but empty.
        EXPECT_EQ(probe_socket_path(c.variables), c.path)
            << "WAYLAND_DISPLAY '" << c.variables.display.value_or("(unset)")
            << "', XDG_RUNTIME_DIR '" << c.variables.runtime_dir.value_or("(unset)") << "'";
    }
}

TEST(WaylandSocket, OnlyASocketMayAnswer) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array, and
    // the paths below can be built only after the call.
    char dir_template[] = "/tmp/zindrav-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string socket_path = dir + "/wayland-0";
    const std::string file_path = dir + "/wayland-1";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed first because copy() below adds no terminator. It writes at most one byte less than
    // the array holds, so a zero always follows the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the file system; nothing has to listen on it
    // for this check.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::ofstream(file_path) << "not a socket";

    EXPECT_TRUE(is_socket(socket_path));
    EXPECT_FALSE(is_socket(file_path));
    // Nothing exists under this name: a missing path must give false, as the plain file and the
    // folder do.
    EXPECT_FALSE(is_socket(dir + "/wayland-2"));
    EXPECT_FALSE(is_socket(dir));

    close(listener);
    // Closing a bound socket leaves its file behind, and rmdir removes only an empty folder, so
    // both files go first.
    unlink(socket_path.c_str());
    unlink(file_path.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace zindrav
