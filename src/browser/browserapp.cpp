/*
 * Starts the windowed program: sets the display name, the window icon and the help file for the
 * stored language, paints a splash before the main window is built, starts the main window with
 * `args`, raises the splash over it and runs the event loop.
 */
#include "browser/browserapp.h"
#include "app/about.h"
#include "app/help.h"
#include "app/splash.h"
#include "browser/mainform.h"
#include "engine/appstate.h"
#include "storage/settingscatalog.h"
#include <QApplication>
#include <QPointer>

int RunBrowserWindows(TAppState &app, const QStringList &args)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Sheetcrafter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sheetcrafter.svg")));
    SetHelpFilePath(ReadLanguage(app.settingsPaths));

    auto *splash = new TSplashForm;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TMainForm main(app);
    main.Start(args);
    main.show();
    splash->raise();
    splash->Start();
    return QApplication::exec();
}
