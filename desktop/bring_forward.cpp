#include "desktop/bring_forward.h"

#include <QGuiApplication>

#include "desktop/x11_launch.h"

namespace zindrav {

namespace {

void activate_on_wayland(QWidget& window, const QString& token) {
    // Qt's xdg-shell plugin hands XDG_ACTIVATION_TOKEN to the compositor with the request and
    // forgets it; where the compositor has no xdg-activation it stays, and must not serve a
    // later request.
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window.activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace

void bring_forward(QWidget& window, const LaunchTokens& launch) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland")))
        activate_on_wayland(window, launch.activation_token);
    else if (platform == QStringLiteral("xcb") && !launch.startup_id.isEmpty())
        activate_for_x11_launch(window, launch.startup_id);
    else
        window.activateWindow();
}

}  // namespace zindrav
