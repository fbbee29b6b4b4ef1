#include "desktop/application_setup.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>

#include "window/game_style.h"

namespace zindrav {

namespace {

// Read as PNG, never guessed: to guess, Qt's image reader loads every image format plugin.
QPixmap read_png(const QString& path) {
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

void set_up_application(QApplication& app) {
    QApplication::setStyle(create_game_style());
    // Fusion's own palette, not the desktop theme's, so the face colour is the same everywhere.
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QStringList song_faces = {
        QStringLiteral("ZindraV UMing"), QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
        QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song_faces);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song_faces);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(read_png(QStringLiteral(":/icon/icon_%1.png").arg(size)));
    app.setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop_file_name));
    QGuiApplication::setApplicationDisplayName(QString());
}

void add_streak_face() {
    // The game's own cut of AR PL UMing CN: the whole face would cost the running game about 5 MB.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/streak_face.ttf"));
}

}  // namespace zindrav
