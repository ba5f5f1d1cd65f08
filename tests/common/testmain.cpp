// Test entry: a headless application object, so fonts, painters and printers
// work as they do in the program.
#include "engine/cellrender.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelan"));
    QApplication::setApplicationName(QStringLiteral("SheetcrafterTests"));
    InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
