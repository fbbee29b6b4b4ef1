#pragma once

#include <QStyle>
#include <QStyleFactory>

namespace zindrav {

// The style the game is drawn in on every desktop, whatever the desktop names: the application's,
// and the base the timing bar's own style draws through. Owned by the caller.
inline QStyle* create_game_style() { return QStyleFactory::create(QStringLiteral("Fusion")); }

}  // namespace zindrav
