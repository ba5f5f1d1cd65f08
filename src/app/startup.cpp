#include "app/startup.h"
#include "app/about.h"
#include "services/help.h"
#include "app/splash.h"
#include "app/updatedialog.h"
#include "browser/mainform.h"
#include "browser/mainformlink.h"
#include "browser/optionsform.h"
#include "controls/modaldimmed.h"
#include "engine/appstate.h"
#include "engine/cellrender.h"
#include "layout/layoutform.h"
#include "layout/modewizard.h"
#include "layout/printing.h"
#include "services/language.h"
#include "platform/printercaps.h"
#include "platform/printing/printerquery.h"
#include "storage/settingscatalog.h"
#include "viewer/fullscreenform.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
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

TWindows::TWindows(TAppState &app) : m_app(app)
{
    // The printer the layout window starts with, asked of the print system
    // on a thread of its own; until it answers (or when it names none) the
    // window offers the PDF output.
    m_printerQuery = std::make_unique<TStartPrinterQuery>();
    QObject::connect(m_printerQuery.get(), &TStartPrinterQuery::answered, m_printerQuery.get(),
                     [this] {
                         m_caps = m_printerQuery->TakePrinter();
                         if (layout)
                             layout->Printing().PrinterFound(m_caps.get());
                     });
    m_printerQuery->Start(ReadSetting(m_app.settingsPaths, Setting::Printer));
    main = std::make_unique<TMainForm>(app);
    m_link = std::make_unique<TMainFormLink>(*main);
    viewer = std::make_unique<TFullScreenForm>(app, *main);
    TBrowserHooks &h = main->hooks;
    h.openViewer = [this](int index, bool slideshow) { viewer->OpenViewer(index, slideshow ? laSlide : laNone); };
    h.viewerVisible = [this] { return viewer->isVisible(); };
    h.closeViewer = [this] { viewer->close(); };
    h.layoutWindowExists = [this] { return layout != nullptr; };
    h.runModeWizard = [this](bool &markAll) {
        if (!TdlgModeWizard::WizardWanted(m_app.settingsPaths))
            return true;
        if (!wizard) {
            wizard = std::make_unique<TdlgModeWizard>(main.get());
            wizard->LoadSettings(m_app.settingsPaths);
        }
        wizard->cbMarkAllFiles->setChecked(markAll);
        if (wizard->Execute(main.get()) != QDialog::Accepted)
            return false;
        markAll = wizard->cbMarkAllFiles->isChecked();
        m_wizardMode = int(wizard->SelectedMode);
        return true;
    };
    options = std::make_unique<TOptionsForm>(main.get());
    h.showPreferences = [this] { main->ExecutePreferences(*options); };
    h.showLayoutWindow = [this] {
        EnsureLayoutWindow();
        layout->currentdir = m_app.currentdir;
        layout->exec();
    };
    h.layoutFolder = [this](const QString &folder) {
        EnsureLayoutWindow();
        layout->FolderOnStart = folder;
        layout->exec();
    };
    h.openProject = [this](const QString &path) {
        EnsureLayoutWindow();
        layout->OpenOnStart = path;
        layout->exec();
    };
    h.checkForUpdate = [this] { ShowModalDimmed(EnsureUpdateDialog(), main.get()); };
    autoUpdate = std::make_unique<TAutoUpdateCheck>(
        main.get(), [this] { return EnsureUpdateDialog(); }, [this] { return update != nullptr; },
        [this] { ShowModalDimmed(update.get(), main.get()); });
    h.scheduleUpdateCheck = [this] { autoUpdate->Schedule(m_app.settingsPaths, clock()); };
}

TdlgUpdateCheck *TWindows::EnsureUpdateDialog()
{
    if (!update) {
        update = std::make_unique<TdlgUpdateCheck>(m_app.settingsPaths, main.get());
        update->clock = [this] { return clock(); };
    }
    return update.get();
}

TWindows::~TWindows()
{
    autoUpdate.reset();
    update.reset();
    // The layout window points at the printer; the viewer at the main window.
    layout.reset();
    viewer.reset();
}

void TWindows::EnsureLayoutWindow()
{
    if (layout)
        return;
    // The page mode picked in the wizard is known to the window as it is
    // made, so that it starts from the right preset in that mode.
    layout = std::make_unique<TLayoutForm>(m_app, *m_link, m_caps.get(), main.get(), m_wizardMode);
    if (m_wizardMode >= 0)
        layout->RestoreWizardMode = TdlgModeWizard::WizardWanted(m_app.settingsPaths);
}

int RunWindows(TAppState &app, const QStringList &args)
{
    InstallFontSubstitutes();
    QApplication::setApplicationDisplayName(QStringLiteral("Sheetcrafter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sheetcrafter.svg")));
    // The stored language, or the system's: every window made from here on
    // speaks it, and the guide opens in it where a translated one exists.
    SetHelpFilePath(TranslateShellTexts(app.settingsPaths));
    InstallHelpKey();

    auto *splash = new TSplashForm;  // deletes itself when closed
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TWindows windows(app);
    windows.main->Start(args);
    windows.main->show();
    splash->raise();
    splash->Start();
    // Closing the main window, the last one open, ends the program.
    return QApplication::exec();
}
