#pragma once

#include <QLocale>
#include <QMenu>
#include <QString>

namespace zindrav {

// The texts of the window menu as a desktop's own frame shows them (GNOME's, for one): in Chinese
// for a Chinese locale, else in English.
struct WindowMenuTexts {
    QString minimise;
    QString close;
};
WindowMenuTexts window_menu_texts(const QLocale& locale);

// The window menu of the game's own title bar: Minimize and Close, for what the window allows.
// Owned by the parent; shown with popup().
QMenu* make_window_menu(QWidget& window, QWidget* parent);

}  // namespace zindrav
