#pragma once

#include <QLabel>
#include <QWidget>

#include "media.h"
#include "picture_box.h"
#include "timing_bar.h"
#include "window_design.h"

namespace zindrav {

// Widgets for the design's control kinds, with their design looks.
PictureBox* make_picture_box(QWidget* parent, const design::Control& control, const Media& media);
TimingBar* make_timing_bar(QWidget* parent, const design::Slider& slider);
QLabel* make_plain_label(QWidget* parent, const design::Control& control);
QLabel* make_transparent_label(QWidget* parent, const design::Control& control);

// Where an 8-pixel-wide mark goes so that it covers the thumb's centres over the perfect zone.
int zone_mark_left(const TimingBar& bar, int mark_width);

// Text as the design holds it to text as Qt lays it out (CR LF is one line break).
QString display_text(std::string_view text);

}  // namespace zindrav
