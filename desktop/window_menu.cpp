#include "desktop/window_menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace zindrav {

namespace {

// Minimises the window as the player picks Minimize, before the menu closes. Closed first, the
// menu hands the keyboard back to the window, and Qt (6.4, 6.8) then asks a Wayland compositor to
// activate the window again: GNOME Shell, finding the window minimised by then, announces it as
// ready, as it does for a program that wants attention. On Wayland the menu is left for the
// compositor to close with its minimised window, which then gets the keyboard no more.
class MinimiseBeforeClosing final : public QObject {
  public:
    MinimiseBeforeClosing(QMenu& menu, QAction& minimise, QWidget& window)
        : QObject(&menu), m_menu(menu), m_minimise(minimise), m_window(window) {
        menu.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!picks_minimise(*event)) return false;
        m_window.showMinimized();
        if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return false;
        // In case the compositor leaves it open.
        QTimer::singleShot(1000, &m_menu, [this] { m_menu.close(); });
        return true;
    }

  private:
    bool picks_minimise(const QEvent& event) const {
        if (!m_minimise.isEnabled()) return false;
        if (event.type() == QEvent::MouseButtonRelease) {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            return mouse.button() == Qt::LeftButton &&
                   m_menu.actionAt(mouse.position().toPoint()) == &m_minimise;
        }
        if (event.type() != QEvent::KeyPress) return false;
        const int key = static_cast<const QKeyEvent&>(event).key();
        const bool picks = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        return picks && m_menu.activeAction() == &m_minimise;
    }

    QMenu& m_menu;
    QAction& m_minimise;
    QWidget& m_window;
};

}  // namespace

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
    QAction* minimise = menu->addAction(texts.minimise);
    new MinimiseBeforeClosing(*menu, *minimise, window);
    // Any other way of picking it (a mnemonic, assistive tools) still minimises, after the menu.
    QObject::connect(minimise, &QAction::triggered, &window, &QWidget::showMinimized);
    menu->addSeparator();
    QObject::connect(menu->addAction(texts.close), &QAction::triggered, &window, &QWidget::close);
    return menu;
}

}  // namespace zindrav
