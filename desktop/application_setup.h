#pragma once

#include <QApplication>

namespace zindrav {

// From the build, which names the desktop entry and icons after it too.
inline constexpr const char* desktop_file_name = ZINDRAV_APP_ID;
// How the program names itself outside its window: to the sound server, for one.
inline constexpr const char* application_name = "ZindraV.test";

// The looks that make the window the same on every desktop: the Fusion style, "宋体" mapped to the
// game's own Song face (installed ones behind it), the program icon. Call once the application
// object exists.
void set_up_application(QApplication& app);

// The game's own Song face, which only the streak label shows, seconds into a game at the
// earliest: the program adds it once the first frame is on screen.
void add_streak_face();

}  // namespace zindrav
