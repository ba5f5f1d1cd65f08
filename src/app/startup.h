#pragma once
// Start of the windows: what the program opens for its command-line
// arguments when it is not running a headless command.
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

class QApplication;
class TLayoutForm;
class TMainForm;
class TMainFormLink;
class TPrinterCaps;
class TStartPrinterQuery;
class TdlgModeWizard;
class TOptionsForm;
class TdlgUpdateCheck;
class TAutoUpdateCheck;
class TFullScreenForm;
struct TAppState;

// What the arguments ask the windows to do.
struct TStartRequest {
    enum Kind { skNone, skFolderLayout, skProject } kind = skNone;
    QString path;
};

// "-p FOLDER": a layout of every picture of FOLDER and its subfolders;
// a single ".kvl" file: that project in the layout window. Anything else
// is no layout start.
TStartRequest ParseStartArguments(const QStringList &args);

// The program's windows: the main window from the start, the layout window
// and the mode wizard from their first use until the end.
class TWindows {
public:
    explicit TWindows(TAppState &app);
    ~TWindows();
    void EnsureLayoutWindow();
    TdlgUpdateCheck *EnsureUpdateDialog();

    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TLayoutForm> layout;
    std::unique_ptr<TdlgModeWizard> wizard;
    std::unique_ptr<TOptionsForm> options;
    // Made by the first automatic check or "Check for Update...", kept for
    // the run (it asks the service once).
    std::unique_ptr<TdlgUpdateCheck> update;
    std::unique_ptr<TAutoUpdateCheck> autoUpdate;
    // Today, for the automatic update check.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Made with the main window and kept for the run; gone before it.
    std::unique_ptr<TFullScreenForm> viewer;

private:
    TAppState &m_app;
    // The printer, found off the user-interface thread after the start.
    std::unique_ptr<TStartPrinterQuery> m_printerQuery;
    std::unique_ptr<TPrinterCaps> m_caps;
    std::unique_ptr<TMainFormLink> m_link;
    int m_wizardMode = -1;
};

// Runs the windows for `args` (the arguments after the program name) and
// returns the exit code. The application object must exist.
int RunWindows(TAppState &app, const QStringList &args);
