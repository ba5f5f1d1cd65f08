#include "app/startup.h"
#include "engine/appstate.h"
#include "engine/cellrender.h"
#include "engine/extensions.h"
#include "layout/browserlink.h"
#include "layout/layoutform.h"
#include "platform/printing/qprintercaps.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <memory>

TStartRequest ParseStartArguments(const QStringList &args)
{
    TStartRequest r;
    if (args.size() == 2 && args[0] == QLatin1String("-p")) {
        r.kind = TStartRequest::skFolderLayout;
        r.path = args[1];
    } else if (args.size() == 1 &&
               args[0].endsWith(QLatin1String(".kvl"), Qt::CaseInsensitive)) {
        r.kind = TStartRequest::skProject;
        r.path = args[0];
    }
    return r;
}

int RunWindows(TAppState &app, const QStringList &args)
{
    const TStartRequest req = ParseStartArguments(args);
    if (req.kind == TStartRequest::skNone) {
        std::fputs("Sheetcrafter: the browser window is not built yet; start with "
                   "-p FOLDER or a project (.kvl), or see --help for the commands.\n",
                   stderr);
        return 0;
    }
    InstallFontSubstitutes();

    // A printer only when the print system names one; the layout window
    // falls back to the PDF output otherwise.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<TQPrinterCaps> caps;
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        caps = std::make_unique<TQPrinterCaps>(printer.get());
    }

    if (req.kind == TStartRequest::skFolderLayout) {
        const QFileInfo fi(req.path);
        if (!fi.isDir()) {
            std::fprintf(stderr, "sheetcrafter: %s: not a folder\n",
                         QDir::toNativeSeparators(req.path).toLocal8Bit().constData());
            return 2;
        }
        BuildListFromFolder(fi.absoluteFilePath(), app.pictures, PictureExtensions());
        app.currentdir = fi.absoluteFilePath();
        app.browserFolder = app.currentdir;
    } else {
        const QFileInfo fi(req.path);
        app.currentdir = fi.absolutePath();
        app.browserFolder = app.currentdir;
    }

    TPlainBrowserLink browser(app);
    TLayoutForm form(app, browser, caps.get());
    if (req.kind == TStartRequest::skProject)
        form.OpenOnStart = QFileInfo(req.path).absoluteFilePath();
    // Without the browser, closing the layout window ends the program.
    form.exec();
    return 0;
}
