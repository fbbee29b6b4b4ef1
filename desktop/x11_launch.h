#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QWidget>

namespace zindrav {

// The time of the player's action that started an X11 launch, from the "_TIME" that launchers end
// its startup id with; nothing when the id carries none.
std::optional<std::uint32_t> launch_time(const QString& startup_id);

// Brings the window forward for an X11 launch given by its startup id. The activation request
// carries the launch's time, which a window manager that prevents focus stealing (mutter) weighs
// against the player's last action; and the launch's startup notification is ended, which Qt does
// only for a window it shows, so that the launcher's busy pointer stops. Needs Qt's X11 platform.
void activate_for_x11_launch(QWidget& window, const QString& startup_id);

}  // namespace zindrav
