#include "app/commandline.h"
#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

const char *kUsage =
    "Usage: sheetcrafter [FOLDER | PICTURE | PROJECT.kvl]\n"
    "       sheetcrafter -p FOLDER\n"
    "       sheetcrafter --version | --help\n"
    "\n"
    "Lays out photographs on pages and prints them.\n"
    "\n"
    "  -p FOLDER      lay out every picture of FOLDER and its subfolders\n"
    "  --version      print the version and exit\n"
    "  --help         print this help and exit\n";

bool hasArg(int argc, char *argv[], const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

}  // namespace

int RunSheetcrafter(int argc, char *argv[])
{
    if (hasArg(argc, argv, "--version")) {
        std::printf("Sheetcrafter %s\n", SC_VERSION);
        return 0;
    }
    if (hasArg(argc, argv, "--help") || hasArg(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelan"));
    QApplication::setApplicationName(QStringLiteral("Sheetcrafter"));
    std::fputs("Sheetcrafter: the windows are not built yet; see --help for the commands.\n", stderr);
    return 0;
}
