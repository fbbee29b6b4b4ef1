#pragma once

#include <QString>
#include <QVariantMap>

namespace zindrav {

// What a launcher gives a start to bring a window forward with, each empty when not given: the
// Wayland compositor's activation token and the X11 launch's startup id.
struct LaunchTokens {
    QString activation_token;
    QString startup_id;
};

// From XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID. Read before the application object exists:
// Qt's X11 platform takes DESKTOP_STARTUP_ID out of the environment as it starts.
LaunchTokens launch_tokens_from_environment();

// As org.freedesktop.Application passes them in its platform_data, and back.
QVariantMap platform_data(const LaunchTokens& tokens);
LaunchTokens launch_tokens_from(const QVariantMap& platform_data);

}  // namespace zindrav
