// The timing bar must look the same on every desktop, whatever style the environment names
// (QT_STYLE_OVERRIDE, a platform theme) and at any scale: drawn by Fusion, with the zone mark over
// the thumb where Fusion puts it. CTest runs these with such an environment.
#include <memory>

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "drill/rule_tables.h"
#include "window/control_widgets.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// A plain slider set up as the bar is, drawn by Fusion itself. It is shown in the same window,
// above its top edge, so that it is drawn in the same state as the bar.
struct FusionReference {
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    QSlider slider{Qt::Horizontal};

    explicit FusionReference(TimingBar& bar) {
        slider.setParent(bar.parentWidget());
        slider.setStyle(fusion.get());
        slider.setRange(bar.minimum(), bar.maximum());
        slider.setTickPosition(bar.tickPosition());
        slider.setTickInterval(bar.tickInterval());
        slider.setValue(bar.value());
        slider.setPalette(bar.palette());
        slider.setAutoFillBackground(bar.autoFillBackground());
        slider.setFocusPolicy(Qt::NoFocus);
        slider.resize(bar.size());
        slider.move(0, -2 * bar.height());
        slider.show();
    }
    // Fusion draws the tick marks of a slider's first picture in another colour than those of
    // every later one, so the first is left out.
    QImage picture() {
        slider.grab();
        return slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect handle_at(int value) {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.tickPosition = slider.tickPosition();
        option.tickInterval = slider.tickInterval();
        option.sliderPosition = value;
        option.sliderValue = value;
        option.subControls = QStyle::SC_All;
        return fusion->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    }
};

TEST_F(WindowTest, TheApplicationAndTheBarUseFusionWhateverTheEnvironmentNames) {
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const auto* proxy = qobject_cast<const QProxyStyle*>(bar()->style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), QStringLiteral("fusion"));
}

TEST_F(WindowTest, TheBarLooksAsFusionDrawsItAtEveryPosition) {
    FusionReference reference(*bar());
    for (int position : {1, 100, 254, 270}) {
        layer.set_position(names::timing_bar, position);
        reference.slider.setValue(bar()->value());
        const QImage shown = bar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = reference.picture();
        ASSERT_EQ(shown.size(), expected.size()) << position;
        EXPECT_TRUE(shown == expected) << "the bar at " << position << " is not Fusion's";
    }
}

TEST_F(WindowTest, TheZoneMarkStandsOverFusionsThumbAcrossThePerfectZone) {
    FusionReference reference(*bar());
    const QRect mark = layer.window().widget(names::zone_mark)->geometry();
    for (int position = rules::perfect_zone().first; position <= rules::perfect_zone().last;
         ++position) {
        const int centre = bar()->x() + reference.handle_at(position).center().x();
        EXPECT_GE(centre, mark.left()) << position;
        EXPECT_LE(centre, mark.right()) << position;
    }
}

}  // namespace
}  // namespace zindrav::testing
