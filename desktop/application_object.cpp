/*
 * Answers D-Bus calls made to the running game. handleMessage() leaves the standard interfaces to
 * Qt and sends what answer() returns for the rest. answer() picks the method by name and signature
 * together, and accepted calls end in bring_forward_for(), which takes the launch tokens out of
 * the call's platform data.
 */
#include "desktop/application_object.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

#include "desktop/bring_forward.h"
#include "desktop/launch_tokens.h"

namespace zindrav {

namespace {

const QString application_interface = QStringLiteral("org.freedesktop.Application");

// What Qt answers itself for every object: introspection, properties, ping.
bool is_standard_interface(const QString& name) {
    return name == QStringLiteral("org.freedesktop.DBus.Introspectable") ||
           name == QStringLiteral("org.freedesktop.DBus.Properties") ||
           name == QStringLiteral("org.freedesktop.DBus.Peer");
}

}  // namespace

// Callers learn the methods from this text, while answer() compares signatures by itself, so a
// change to an argument has to be made in both places.
QString ApplicationObject::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Application\">"
        "<method name=\"Activate\">"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "<method name=\"Open\">"
        "<arg type=\"as\" name=\"uris\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "<method name=\"ActivateAction\">"
        "<arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
        "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "</interface>");
}

bool ApplicationObject::handleMessage(const QDBusMessage& message,
                                      const QDBusConnection& connection) {
    if (is_standard_interface(message.interface())) return false;
    // Every other call is answered here, so that Qt has none left to warn about on stderr.
    connection.send(answer(message));
    return true;
}

QDBusMessage ApplicationObject::answer(const QDBusMessage& message) {
    // D-Bus lets a call leave out its interface; such a call is matched by its method alone.
    if (!message.interface().isEmpty() && message.interface() != application_interface)
        return message.createErrorReply(QDBusError::UnknownInterface, message.interface());
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    // The signature is checked before the arguments are indexed, so at() stays in range: "asa{sv}"
    // is a string list and a map, which puts the platform data at 1, and "sava{sv}" puts it at 2.
    if (member == QStringLiteral("Activate") && signature == QStringLiteral("a{sv}"))
        return bring_forward_for(message, arguments.at(0));
    if (member == QStringLiteral("Open") && signature == QStringLiteral("asa{sv}"))
        return bring_forward_for(message, arguments.at(1));
    if (member == QStringLiteral("ActivateAction") && signature == QStringLiteral("sava{sv}")) {
        // An unknown action and a game that flashes get the same NotSupported error, and the
        // window stays where it is.
        if (arguments.at(0).toString() != QLatin1String(no_flashing_action) ||
            m_flashing == Flashing::on)
            return message.createErrorReply(QDBusError::NotSupported, arguments.at(0).toString());
        return bring_forward_for(message, arguments.at(2));
    }
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    member + QLatin1Char(' ') + signature);
}

QDBusMessage ApplicationObject::bring_forward_for(const QDBusMessage& message,
                                                  const QVariant& platform_data) {
    // The QPointer turns null when the window is destroyed, so a late call still gets its empty
    // reply.
    if (m_window)
        bring_forward(*m_window, launch_tokens_from(qdbus_cast<QVariantMap>(platform_data)));
    return message.createReply();
}

}  // namespace zindrav
