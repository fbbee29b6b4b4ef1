#pragma once

#include <string_view>

namespace zindrav {

// Whether a message from Qt is one of its own notices that tell a player nothing and that Qt
// prints wherever it runs so: a runtime folder it made up in place of a missing XDG_RUNTIME_DIR,
// a window's scale found changed after a move between screens.
bool is_idle_qt_notice(std::string_view message);

// Keeps those notices out of the terminal; every other message goes where it went before.
// Call before the application object exists, which prints the first of them.
void drop_idle_qt_notices();

}  // namespace zindrav
