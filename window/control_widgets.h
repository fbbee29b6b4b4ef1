#pragma once

#include <QLabel>
#include <QWidget>

#include "drill/media.h"
#include "window/design_labels.h"
#include "window/picture_box.h"
#include "window/timing_bar.h"
#include "window/window_design.h"

namespace zindrav {

// Widgets for the design's control kinds, with their design looks.
PictureBox* make_picture_box(QWidget* parent, const design::Control& control, const Media& media,
                             std::span<const RenditionSet> renditions);
TimingBar* make_timing_bar(QWidget* parent, const design::Slider& slider);

// Where an 8-pixel-wide mark goes so that it covers the thumb's centres over the perfect zone.
int zone_mark_left(const TimingBar& bar, int mark_width);

}  // namespace zindrav
