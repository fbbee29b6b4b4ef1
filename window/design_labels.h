#pragma once

#include <string_view>

#include <QLabel>
#include <QString>
#include <QWidget>

#include "window/window_design.h"

namespace zindrav {

// The design's labels as the game draws them: plain ones fill their background, transparent ones
// draw their text in its colour and font straight over the window.
QLabel* make_plain_label(QWidget* parent, const design::Control& control);
QLabel* make_transparent_label(QWidget* parent, const design::Control& control);

// Text as the design holds it to text as Qt lays it out (CR LF is one line break).
QString display_text(std::string_view text);

}  // namespace zindrav
