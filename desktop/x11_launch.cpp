#include "desktop/x11_launch.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QGuiApplication>

namespace zindrav {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

xcb_window_t root_of(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

void send_to_root(xcb_connection_t* connection, const xcb_client_message_event_t& event,
                  std::uint32_t mask) {
    xcb_send_event(connection, 0, root_of(connection), mask, reinterpret_cast<const char*>(&event));
}

// As an application asks an EWMH window manager to activate one of its windows.
void request_activation(xcb_connection_t* connection, xcb_window_t window, std::uint32_t time) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    send_to_root(connection, event,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// A value in a startup notification message, its spaces, quotes and backslashes escaped.
QByteArray escaped(const QString& value) {
    QByteArray text;
    for (const char c : value.toUtf8()) {
        if (c == ' ' || c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text;
}

// The startup notification protocol sends a message to the root in pieces of 20 bytes, its
// closing NUL included, the first of another type than the rest.
void broadcast(xcb_connection_t* connection, xcb_window_t sender, const QByteArray& message) {
    const xcb_atom_t first = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t rest = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray text = message + '\0';
    for (qsizetype sent = 0; sent < text.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = sent == 0 ? first : rest;
        std::memcpy(event.data.data8, text.constData() + sent,
                    static_cast<std::size_t>(std::min<qsizetype>(20, text.size() - sent)));
        send_to_root(connection, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

}  // namespace

std::optional<std::uint32_t> launch_time(const QString& startup_id) {
    const qsizetype at = startup_id.lastIndexOf(QStringLiteral("_TIME"));
    if (at < 0) return std::nullopt;
    bool ok = false;
    const uint time = QStringView(startup_id).mid(at + 5).toUInt(&ok);
    // 0 stands for "now" in X11: no time of a player's action at all.
    if (!ok || time == 0) return std::nullopt;
    return time;
}

void activate_for_x11_launch(QWidget& window, const QString& startup_id) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        window.activateWindow();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Without the launch's time Qt's own request, with the time of the game's last event, is as
    // good as any.
    if (const auto time = launch_time(startup_id))
        request_activation(connection, id, *time);
    else
        window.activateWindow();
    broadcast(connection, id, "remove: ID=" + escaped(startup_id));
    xcb_flush(connection);
}

}  // namespace zindrav
