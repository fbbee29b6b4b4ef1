#include "timing_bar.h"

#include <algorithm>

#include <QStyle>
#include <QStyleOptionSlider>

namespace zindrav {

TimingBar::TimingBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // A drag or a click on the track becomes the stored position until the next write.
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (!m_writing) m_stored = value;
    });
}

void TimingBar::set_stored_position(int position) {
    m_stored = std::clamp(position, 0, max_stored);
    m_writing = true;
    setValue(std::clamp(m_stored, minimum(), maximum()));
    m_writing = false;
}

QRect TimingBar::thumb_rect_at(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = value;
    option.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TimingBar::focusInEvent(QFocusEvent* event) {
    QSlider::focusInEvent(event);
    if (on_got_focus) on_got_focus();
}

}  // namespace zindrav
