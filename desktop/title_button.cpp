/*
 * Draws a title bar button by hand from its glyph, the pointer's state and the window's
 * activation. Enter, leave and activation events only record state and ask for a repaint;
 * paintEvent then derives the colours afresh, taking the background from face() and passing the
 * glyph's colour to draw_glyph(). Clicks are left to QAbstractButton, whose signal the owner
 * connects.
 */
#include "desktop/title_button.h"

#include "desktop/title_bar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

namespace zindrav {

namespace {

constexpr QSize button_size{34, TitleBar::height_px};
constexpr int glyph_half = 5;
const QColor close_red{0xd7, 0x26, 0x2e};

}  // namespace

TitleButton::TitleButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
    // A click must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(button_size);
}

QSize TitleButton::sizeHint() const { return button_size; }

// The application's palette, not the window's: the game recolours its window's background.
QColor TitleButton::face() const {
    const QPalette shades = QApplication::palette();
    // Pressed is tested before hovered, because a button held down under the pointer is both and
    // should show the darker shade.
    if (m_glyph == Glyph::close && (m_hovered || isDown()))
        return isDown() ? close_red.darker(120) : close_red;
    if (isDown()) return shades.color(QPalette::Window).darker(130);
    if (m_hovered) return shades.color(QPalette::Window).darker(112);
    // Zero alpha doubles as the sign for a button at rest: paintEvent then fills nothing and the
    // bar's gradient shows through.
    return Qt::transparent;
}

bool TitleButton::event(QEvent* event) {
    // The glyph takes the window's active or inactive colour.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QAbstractButton::event(event);
}

void TitleButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TitleButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = face();
    if (fill.alpha() > 0) painter.fillRect(rect(), fill);
    const QPalette shades = QApplication::palette();
    // For the close button a visible fill is a red one, so the glyph turns white whether or not
    // the window is active.
    const bool lit_red = m_glyph == Glyph::close && fill.alpha() > 0;
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Disabled;
    draw_glyph(painter, lit_red ? QColor(Qt::white) : shades.color(group, QPalette::WindowText));
}

void TitleButton::draw_glyph(QPainter& painter, const QColor& colour) const {
    painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::FlatCap));
    const QPointF centre = QRectF(rect()).center();
    if (m_glyph == Glyph::minimise) {
        // With the 34 by 26 button the centre is (17, 13), so the line runs from x 12 to 22 at y
        // 17.5, the middle of a pixel row at scale 1, which keeps it crisp.
        const qreal y = centre.y() + glyph_half - 0.5;
        painter.drawLine(QPointF(centre.x() - glyph_half, y), QPointF(centre.x() + glyph_half, y));
        return;
    }
    // The two half diagonals give a cross from (12, 8) to (22, 18) and from (12, 18) to (22, 8).
    const QPointF a(glyph_half, glyph_half);
    const QPointF b(glyph_half, -glyph_half);
    painter.drawLine(centre - a, centre + a);
    painter.drawLine(centre - b, centre + b);
}

}  // namespace zindrav
