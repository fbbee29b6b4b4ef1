#include "desktop/title_bar.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "desktop/window_menu.h"
#include "window/device_pixels.h"
#include "window/label_font.h"

namespace zindrav {

namespace {

constexpr int icon_px = 16;
constexpr int edge_gap = 6;
// Above and below the caption's line.
constexpr int caption_margin = 3;

}  // namespace

TitleBar::TitleBar(QWidget* window)
    : QWidget(window),
      m_minimise(new TitleButton(TitleButton::Glyph::minimise, this)),
      m_close(new TitleButton(TitleButton::Glyph::close, this)),
      m_menu(make_window_menu(*window, this)) {
    setObjectName(QStringLiteral("title_bar"));
    m_minimise->setObjectName(QStringLiteral("minimise_button"));
    m_close->setObjectName(QStringLiteral("close_button"));
    connect(m_minimise, &QAbstractButton::clicked, window, &QWidget::showMinimized);
    connect(m_close, &QAbstractButton::clicked, window, &QWidget::close);
    setFixedHeight(height_px);
}

// Done at the first paint, as the labels do theirs: measuring loads the font, which would hold
// back the window's map.
void TitleBar::fit_caption_font() {
    if (m_font_fitted) return;
    m_font_fitted = true;
    // The desktop's font, unless its lines are taller than the bar holds (a theme's 24 pt); the
    // caption is elided to the bar's width, never wrapped.
    const QFontInfo desktop(font());
    setFont(fitted_font(font(), desktop.pixelSize(), window()->windowTitle(),
                        QSize(QWIDGETSIZE_MAX, height_px - 2 * caption_margin), false));
}

void TitleBar::resizeEvent(QResizeEvent*) {
    m_close->move(width() - m_close->width(), 0);
    m_minimise->move(m_close->x() - m_minimise->width(), 0);
}

// Between the icon and the buttons.
QRect TitleBar::caption_space() const {
    const int left = edge_gap + icon_px + edge_gap;
    return QRect(left, 0, m_minimise->x() - edge_gap - left, height());
}

QRect TitleBar::icon_place() const {
    return QRect(edge_gap, (height() - icon_px) / 2, icon_px, icon_px);
}

QString TitleBar::shown_caption() const {
    return fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight,
                                    caption_space().width());
}

void TitleBar::paintEvent(QPaintEvent*) {
    fit_caption_font();
    // The application's palette, not the window's: the game recolours its window's background.
    const QPalette shades = QApplication::palette();
    const QColor face = shades.color(QPalette::Window);
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, face.lighter(104));
    shade.setColorAt(1, face.darker(106));
    painter.fillRect(rect(), shade);
    {
        // The bottom line on whole device pixels, down to where the client area begins.
        const DevicePixels device(painter);
        painter.fillRect(device.of(QRectF(0, height() - 1, width(), 1)), face.darker(140));
    }

    const QIcon icon = window()->windowIcon();
    icon.paint(&painter, icon_place(), Qt::AlignCenter,
               isActiveWindow() ? QIcon::Normal : QIcon::Disabled);

    // Centred on the bar when there is room, else on the space left between icon and buttons.
    const QRect space = caption_space();
    const QString caption = shown_caption();
    const int text_width = fontMetrics().horizontalAdvance(caption);
    const int centred_left = std::clamp((width() - text_width) / 2, space.left(),
                                        std::max(space.left(), space.right() + 1 - text_width));
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(shades.color(group, QPalette::WindowText));
    painter.drawText(QRect(centred_left, 0, text_width, height()), Qt::AlignVCenter, caption);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (icon_place().contains(event->position().toPoint())) {
        // Below the icon, as a frame's window menu opens.
        m_menu->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    if (window()->windowHandle()) window()->windowHandle()->startSystemMove();
}

void TitleBar::contextMenuEvent(QContextMenuEvent* event) { m_menu->popup(event->globalPos()); }

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

bool TitleBar::event(QEvent* event) {
    // A child widget hears of its window's activation only through these (the window itself gets
    // ActivationChange as well); the bar is drawn in the active or inactive colours.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

}  // namespace zindrav
