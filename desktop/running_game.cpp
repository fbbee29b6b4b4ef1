#include "desktop/running_game.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

#include "desktop/application_object.h"
#include "desktop/application_setup.h"
#include "desktop/session_bus.h"

namespace zindrav {

namespace {

QString app_id() { return QString::fromLatin1(desktop_file_name); }

// Where desktops look for an application's object, derived from its app id as GLib derives it.
QString object_path() {
    QString path = QLatin1Char('/') + app_id();
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QDBusMessage activation(const LaunchTokens& launch, Flashing flashing) {
    const QString interface = QStringLiteral("org.freedesktop.Application");
    QDBusMessage call;
    if (flashing == Flashing::on) {
        call = QDBusMessage::createMethodCall(app_id(), object_path(), interface,
                                              QStringLiteral("Activate"));
        call << platform_data(launch);
    } else {
        call = QDBusMessage::createMethodCall(app_id(), object_path(), interface,
                                              QStringLiteral("ActivateAction"));
        call << QString::fromLatin1(no_flashing_action) << QVariantList{} << platform_data(launch);
    }
    // Nothing is started for the name: the game that holds it answers, or none.
    call.setAutoStartService(false);
    return call;
}

// A game that has not answered in time has the call all the same (the bus answers at once for a
// name with no owner) and is busy: a row's blank pause holds it for 300 ms. It comes forward once
// it gets to the call. A start without flashing waits for a yes, which a game that flashes never
// gives.
bool hand_over(const QDBusConnection& bus, const LaunchTokens& launch, Flashing flashing) {
    const QDBusMessage reply = bus.call(activation(launch, flashing), QDBus::Block,
                                        static_cast<int>(bus_answer_limit.count()));
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    return flashing == Flashing::on && QDBusError(reply).type() == QDBusError::NoReply;
}

}  // namespace

RunningGame::RunningGame(const std::optional<std::string>& bus_address, const LaunchTokens& launch,
                         Flashing flashing)
    : m_object(std::make_unique<ApplicationObject>(flashing)) {
    if (!bus_address) return;
    m_connection = QStringLiteral("zindrav_running_game");
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(*bus_address), m_connection);
    if (!bus.isConnected()) {
        leave_bus();
        return;
    }
    bus.registerVirtualObject(object_path(), m_object.get());
    QDBusConnectionInterface* names = bus.interface();
    names->setTimeout(static_cast<int>(bus_answer_limit.count()));
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
        names->registerService(app_id(), QDBusConnectionInterface::DontQueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    if (claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceRegistered) {
        // Given up as the event loop ends, before the window is torn down: a start meanwhile
        // plays a game of its own instead of handing its launch to one that is going.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         m_object.get(), [this] { leave_bus(); });
        return;
    }
    if (claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceNotRegistered)
        m_handed_over = hand_over(bus, launch, flashing);
    leave_bus();
}

RunningGame::~RunningGame() { leave_bus(); }

void RunningGame::serve(QWidget& window) { m_object->set_window(window); }

void RunningGame::leave_bus() {
    if (m_connection.isEmpty()) return;
    // Closing the connection gives the name up at once, without a call that could wait.
    QDBusConnection::disconnectFromBus(m_connection);
    m_connection.clear();
}

}  // namespace zindrav
