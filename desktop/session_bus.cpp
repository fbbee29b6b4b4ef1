#include "desktop/session_bus.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace zindrav {

namespace {

using Clock = std::chrono::steady_clock;

// Where libdbus looks when no address is named: a systemd user session's bus.
std::optional<std::string> user_bus() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::string path = std::string(runtime) + "/bus";
    struct stat found = {};
    if (stat(path.c_str(), &found) != 0 || !S_ISSOCK(found.st_mode)) return std::nullopt;
    char* escaped = dbus_address_escape_value(path.c_str());
    if (!escaped) return std::nullopt;
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

std::optional<std::string> named_session_bus() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named && *named) return std::string(named);
    return user_bus();
}

// A connection to a local socket is made or refused at once; one over the network could wait
// on the network for minutes.
bool is_local(std::string_view address) {
    while (true) {
        if (!address.starts_with("unix:")) return false;
        const auto next = address.find(';');
        if (next == std::string_view::npos || next + 1 == address.size()) return true;
        address.remove_prefix(next + 1);
    }
}

// Drives the connection by hand until the bus has answered Hello: a blocking call waits for good
// on a bus that took the connection but never authenticates it, whatever its timeout.
bool answers_hello(DBusConnection* connection, Clock::time_point deadline) {
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    if (!hello) return false;
    DBusPendingCall* pending = nullptr;
    const bool sent =
        dbus_connection_send_with_reply(connection, hello, &pending, DBUS_TIMEOUT_INFINITE);
    dbus_message_unref(hello);
    if (!sent || !pending) return false;
    while (!dbus_pending_call_get_completed(pending)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (!dbus_connection_read_write_dispatch(connection, static_cast<int>(left.count()))) break;
    }
    bool welcomed = false;
    if (!dbus_pending_call_get_completed(pending)) {
        dbus_pending_call_cancel(pending);
    } else if (DBusMessage* reply = dbus_pending_call_steal_reply(pending)) {
        welcomed = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
        dbus_message_unref(reply);
    }
    dbus_pending_call_unref(pending);
    return welcomed;
}

bool bus_answers(const std::string& address, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!connection) return false;
    const bool answered = answers_hello(connection, deadline);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return answered;
}

}  // namespace

std::optional<std::string> answering_session_bus(std::chrono::milliseconds limit) {
    const std::optional<std::string> address = named_session_bus();
    if (!address || !is_local(*address)) return std::nullopt;
    if (bus_answers(*address, limit)) return address;
    // Not an address libdbus can parse, so that nothing tries another bus in its place.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return std::nullopt;
}

}  // namespace zindrav
