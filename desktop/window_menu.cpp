#include "desktop/window_menu.h"

namespace zindrav {

WindowMenuTexts window_menu_texts(const QLocale& locale) {
    if (locale.language() != QLocale::Chinese)
        return {QStringLiteral("Minimize"), QStringLiteral("Close")};
    if (locale.script() == QLocale::TraditionalChineseScript)
        return {QStringLiteral("最小化"), QStringLiteral("關閉")};
    return {QStringLiteral("最小化"), QStringLiteral("关闭")};
}

QMenu* make_window_menu(QWidget& window, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("window_menu"));
    const WindowMenuTexts texts = window_menu_texts(QLocale());
    QObject::connect(menu->addAction(texts.minimise), &QAction::triggered, &window,
                     &QWidget::showMinimized);
    menu->addSeparator();
    QObject::connect(menu->addAction(texts.close), &QAction::triggered, &window, &QWidget::close);
    return menu;
}

}  // namespace zindrav
