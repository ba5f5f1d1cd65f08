#pragma once
// "Check for Update": the dialog that shows the installed and the current
// version, and the automatic check a few seconds after the start.
#include "app/updatecheck.h"
#include "platform/settingsstore.h"
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>

class QPushButton;
class QStackedWidget;

// A web link: navy and bold, underlined under the mouse.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString &text, QWidget *parent = nullptr);
signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setUnderline(bool on);
};

class TdlgUpdateCheck : public QDialog {
    Q_OBJECT
public:
    TdlgUpdateCheck(const TSettingsPaths &paths, QWidget *parent = nullptr);

    // Asks the service once per run (alreadychecked); the result fills the
    // dialog when it arrives (checked). Showing the dialog starts it.
    void StartCheck();
    bool Checking() const { return m_checker->Running(); }
    bool AlreadyChecked() const { return alreadychecked; }
    // The program's own version (the build's) unless a test sets another.
    QString installedVersion;
    // The time stored as the last check.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    TUpdateChecker *Checker() const { return m_checker; }

    QLabel *laInstalledVersion = nullptr;
    QLabel *laCurrentVersion = nullptr;
    QStackedWidget *paPanels = nullptr;
    QWidget *paBlank = nullptr;
    QWidget *paAlreadyCurrentVersion = nullptr;
    QWidget *paNewVersion = nullptr;
    QWidget *paNoVersionInfo = nullptr;
    TLinkLabel *laDownloadNow = nullptr;
    TLinkLabel *laOpenDownload = nullptr;
    QPushButton *bbClose = nullptr;

signals:
    // A check ended; `newer` when the service names a higher version.
    void checked(bool newer);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Arrived(const TUpdateReply &reply);
    void OpenDownloadPage();

    TSettingsPaths m_paths;
    TUpdateChecker *m_checker = nullptr;
    bool alreadychecked = false;
};

// The check a few seconds after the start: scheduled when the last check is
// more than six days old and the automatic check is on; it waits until the
// main window is the active one, then asks the service and shows the dialog
// only when a newer version exists.
class TAutoUpdateCheck : public QObject {
    Q_OBJECT
public:
    // `dialog` makes (or returns) the program's update dialog; `exists` says
    // whether it was made already; `show` shows it over the main window.
    TAutoUpdateCheck(QWidget *mainWindow, std::function<TdlgUpdateCheck *()> dialog,
                     std::function<bool()> exists, std::function<void()> show);
    // Starts the timer when due (by `now`); true when it did.
    bool Schedule(const TSettingsPaths &paths, const QDateTime &now);
    bool Scheduled() const { return m_timer.isActive(); }
    // 5 s between the tries.
    QTimer &Timer() { return m_timer; }

private:
    void Tick();

    QWidget *m_main;
    std::function<TdlgUpdateCheck *()> m_dialog;
    std::function<bool()> m_exists;
    std::function<void()> m_show;
    QTimer m_timer;
};
