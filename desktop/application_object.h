#pragma once

#include <QDBusVirtualObject>
#include <QPointer>
#include <QWidget>

#include "drill/drill.h"

namespace zindrav {

// The desktop entry's action to play without flashing; a later start asked for it passes it on.
inline constexpr const char* no_flashing_action = "play-without-flashing";

// The running game on the session bus as desktops expect an application there
// (org.freedesktop.Application). The game has one window and takes no files, so every activation
// brings that window forward with its launch's tokens. Only the action to play without flashing
// is refused by a game that flashes: the start that asked for it then plays on its own.
class ApplicationObject final : public QDBusVirtualObject {
  public:
    explicit ApplicationObject(Flashing flashing) : m_flashing(flashing) {}

    // The window that activations bring forward; until there is one they are answered and do
    // nothing, since the window comes forward anyway as it is first shown.
    void set_window(QWidget& window) { m_window = &window; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    QDBusMessage answer(const QDBusMessage& message);
    QDBusMessage bring_forward_for(const QDBusMessage& message, const QVariant& platform_data);

    const Flashing m_flashing;
    QPointer<QWidget> m_window;
};

}  // namespace zindrav
