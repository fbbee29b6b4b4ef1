#include "window/fitted_label.h"

#include <utility>

namespace zindrav {

FittedLabel::FittedLabel(QWidget* parent, std::function<QFont()> fit)
    : QLabel(parent), m_fit(std::move(fit)) {}

void FittedLabel::fit_font() {
    if (!m_fit) return;
    const auto fit = std::exchange(m_fit, nullptr);
    setFont(fit());
}

void FittedLabel::paintEvent(QPaintEvent* event) {
    fit_font();
    QLabel::paintEvent(event);
}

}  // namespace zindrav
