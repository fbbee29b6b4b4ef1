#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/application_setup.h"

// Widget tests run on Qt's offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zindrav::set_up_application(app);
    zindrav::add_streak_face();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
