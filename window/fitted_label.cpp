/*
 * Runs the font callback at the first paint, then paints as a plain QLabel.
 */
#include "window/fitted_label.h"

#include <utility>

namespace zindrav {

FittedLabel::FittedLabel(QWidget* parent, std::function<QFont()> fit)
    : QLabel(parent), m_fit(std::move(fit)) {}

void FittedLabel::paintEvent(QPaintEvent* event) {
    // The exchange empties m_fit before the callback runs, so a repaint caused by setFont does not
    // fit again.
    if (m_fit) setFont(std::exchange(m_fit, nullptr)());
    QLabel::paintEvent(event);
}

}  // namespace zindrav
