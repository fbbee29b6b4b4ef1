#include "window/timing_bar.h"

#include <algorithm>

#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

#include "window/game_style.h"

namespace zindrav {

namespace {

// The bar's 270 tick marks took most of each marker tick's repaint, 100 times a second, yet never
// move: this style draws them once into a pixmap and reuses it while nothing they depend on
// changes. Everything else goes to Fusion, which the zone mark's place is worked out for; without
// a base of its own a proxy would take the desktop's style (QT_STYLE_OVERRIDE, a platform theme).
class CachedTickStyle : public QProxyStyle {
  public:
    CachedTickStyle() : QProxyStyle(create_game_style()) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_Slider || !slider || !(slider->subControls & SC_SliderTickmarks)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The marks lie apart from the groove and under the handle, so drawing them first
        // gives the same picture.
        painter->drawPixmap(slider->rect.topLeft(),
                            tick_marks(*slider, painter->device()->devicePixelRatioF(), widget));
        QStyleOptionSlider rest = *slider;
        rest.subControls &= ~SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

  private:
    const QPixmap& tick_marks(const QStyleOptionSlider& slider, qreal ratio,
                              const QWidget* widget) const {
        const Key key{slider.rect.size(),
                      ratio,
                      slider.palette.cacheKey(),
                      slider.state,
                      slider.direction,
                      slider.minimum,
                      slider.maximum,
                      slider.tickInterval,
                      slider.tickPosition,
                      slider.orientation,
                      slider.upsideDown};
        if (m_pixmap.isNull() || !(key == m_key)) {
            m_key = key;
            m_pixmap = QPixmap(slider.rect.size() * ratio);
            m_pixmap.setDevicePixelRatio(ratio);
            m_pixmap.fill(Qt::transparent);
            QPainter marks(&m_pixmap);
            QStyleOptionSlider only = slider;
            only.rect.moveTopLeft(QPoint(0, 0));
            only.subControls = SC_SliderTickmarks;
            only.activeSubControls = SC_None;
            QProxyStyle::drawComplexControl(CC_Slider, &only, &marks, widget);
        }
        return m_pixmap;
    }

    struct Key {
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int minimum = 0;
        int maximum = 0;
        int interval = 0;
        QSlider::TickPosition position = QSlider::NoTicks;
        Qt::Orientation orientation = Qt::Horizontal;
        bool upside_down = false;
        bool operator==(const Key&) const = default;
    };
    mutable Key m_key;
    mutable QPixmap m_pixmap;
};

}  // namespace

TimingBar::TimingBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new CachedTickStyle;
    style->setParent(this);
    setStyle(style);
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
