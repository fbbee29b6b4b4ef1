#include "window/control_widgets.h"

#include <QApplication>

#include "drill/rule_tables.h"

namespace zindrav {

PictureBox* make_picture_box(QWidget* parent, const design::Control& control, const Media& media,
                             std::span<const RenditionSet> renditions) {
    auto* box = new PictureBox(parent, renditions);
    if (control.picture_arrow > 0) box->set_picture(media.unlit_arrow[control.picture_arrow - 1]);
    return box;
}

TimingBar* make_timing_bar(QWidget* parent, const design::Slider& slider) {
    auto* bar = new TimingBar(parent);
    bar->setRange(slider.minimum, slider.maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(slider.tick_frequency);
    bar->setPageStep(slider.page_step);
    bar->setSingleStep(slider.line_step);
    bar->set_stored_position(slider.position);
    // A click gives it the focus (and it hands it straight back); Tab never does.
    bar->setFocusPolicy(Qt::ClickFocus);
    // Paints its own background, so the flash colours leave it as it is.
    bar->setPalette(QApplication::palette());
    bar->setAutoFillBackground(true);
    return bar;
}

int zone_mark_left(const TimingBar& bar, int mark_width) {
    const rules::Zone zone = rules::perfect_zone();
    const int first = bar.thumb_rect_at(zone.first).center().x();
    const int last = bar.thumb_rect_at(zone.last).center().x();
    return bar.x() + (first + last) / 2 - (mark_width - 1) / 2;
}

}  // namespace zindrav
