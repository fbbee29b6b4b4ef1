#pragma once

#include <functional>

#include <QWidget>

namespace zindrav {

// Runs then from the event loop once the window has been exposed and painted for the first time,
// or after a while if it never is (a window that starts minimised), whichever comes first; once.
void after_first_frame(QWidget& window, std::function<void()> then);

}  // namespace zindrav
