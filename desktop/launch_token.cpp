#include "desktop/launch_token.h"

#include <QGuiApplication>
#include <QWindow>

namespace zindrav {

void hand_over_launch_token(QWidget& shown_window) {
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
    if (qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN")) return;
    // Qt's xdg-shell plugin asks the compositor to activate the window with the token, once,
    // and forgets it.
    if (QWindow* window = shown_window.windowHandle()) window->requestActivate();
}

}  // namespace zindrav
