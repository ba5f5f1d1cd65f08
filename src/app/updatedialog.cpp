/*
 * Builds the Check for Update dialog and the timer that runs the automatic check. The dialog shows
 * the installed and current versions above a stack of four panels, and its first showing or an
 * explicit StartCheck asks the checker. Arrived fills the labels, picks a panel, records the check
 * time and emits checked. After Schedule finds a check due, TAutoUpdateCheck ticks every five
 * seconds until the main window is active. It then starts the check through a dialog from its
 * callbacks and shows that dialog only for a newer version. TLinkLabel is a bold label that emits
 * clicked on mouse or key.
 */
#include "app/updatedialog.h"
#include "app/about.h"
#include "services/help.h"
#include "platform/fileinfo.h"
#include "storage/settingscatalog.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAlignment(Qt::AlignCenter);
}

void TLinkLabel::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void TLinkLabel::enterEvent(QEnterEvent *e)
{
    setUnderline(true);
    QLabel::enterEvent(e);
}

void TLinkLabel::leaveEvent(QEvent *e)
{
    setUnderline(false);
    QLabel::leaveEvent(e);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // The release must fall inside the label, so pressing and dragging off it does not count as a
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void TLinkLabel::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Returning without the base call leaves the key event accepted, so Return on the link
        // does not also press the dialog's default Close button.
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

namespace {

// A panel of the stack: a message and, below it, a link (or nothing).
QWidget *MakePanel(QWidget *parent, const char *name, const QString &message, TLinkLabel *link)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(6);
    // paBlank passes no message and no link, leaving an empty panel.
    if (!message.isEmpty()) {
        auto *text = new QLabel(message, panel);
        text->setAlignment(Qt::AlignCenter);
        lay->addWidget(text);
    }
    if (link) {
        // The links are made without a parent and are owned by their panel from here.
        link->setParent(panel);
        lay->addWidget(link, 0, Qt::AlignHCenter);
    }
    lay->addStretch(1);
    return panel;
}

}  // namespace

TdlgUpdateCheck::TdlgUpdateCheck(const TSettingsPaths &paths, QWidget *parent)
    : QDialog(parent), installedVersion(ProgramVersion()), m_paths(paths)
{
    setObjectName(QStringLiteral("dlgUpdateCheck"));
    setWindowTitle(tr("Check for Update"));
    setFixedSize(330, 199);
    m_checker = new TUpdateChecker(this);
    connect(m_checker, &TUpdateChecker::finished, this, &TdlgUpdateCheck::Arrived);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(new QLabel(tr("Installed version:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Current version:"), this), 1, 0);
    laInstalledVersion = new QLabel(QStringLiteral("..."), this);
    laInstalledVersion->setObjectName(QStringLiteral("laInstalledVersion"));
    laCurrentVersion = new QLabel(QStringLiteral("..."), this);
    laCurrentVersion->setObjectName(QStringLiteral("laCurrentVersion"));
    grid->addWidget(laInstalledVersion, 0, 1);
    grid->addWidget(laCurrentVersion, 1, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addSpacing(8);

    paPanels = new QStackedWidget(this);
    paPanels->setObjectName(QStringLiteral("paPanels"));
    laDownloadNow = new TLinkLabel(tr("Download now"));
    laDownloadNow->setObjectName(QStringLiteral("laDownloadNow"));
    laOpenDownload = new TLinkLabel(tr("Open download page"));
    laOpenDownload->setObjectName(QStringLiteral("laOpenDownload"));
    paBlank = MakePanel(paPanels, "paBlank", QString(), nullptr);
    paAlreadyCurrentVersion =
        MakePanel(paPanels, "paAlreadyCurrentVersion", tr("You have the latest version!"), nullptr);
    paNewVersion = MakePanel(paPanels, "paNewVersion", tr("A newer version is available!"), laDownloadNow);
    paNoVersionInfo =
        MakePanel(paPanels, "paNoVersionInfo", tr("Could not retrieve version information"), laOpenDownload);
    for (QWidget *w : {paBlank, paAlreadyCurrentVersion, paNewVersion, paNoVersionInfo})
        paPanels->addWidget(w);
    paPanels->setCurrentWidget(paBlank);
    outer->addWidget(paPanels, 1);

    bbClose = new QPushButton(tr("Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // Close is the default button, so Return in the dialog rejects it unless focus sits on a link.
    bbClose->setDefault(true);
    bbClose->setAutoDefault(true);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(bbClose, 0, Qt::AlignHCenter);

    connect(laDownloadNow, &TLinkLabel::clicked, this, &TdlgUpdateCheck::OpenDownloadPage);
    connect(laOpenDownload, &TLinkLabel::clicked, this, &TdlgUpdateCheck::OpenDownloadPage);
}

void TdlgUpdateCheck::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus goes to Close each time the dialog appears. Only a showing before any reply starts a
    // check, so reopening shows the stored result.
    bbClose->setFocus();
    if (!alreadychecked)
        StartCheck();
}

void TdlgUpdateCheck::StartCheck()
{
    // A call while a request runs, or after a reply, does nothing, so one dialog asks the service
    // at most once.
    if (alreadychecked || m_checker->Running())
        return;
    paPanels->setCurrentWidget(paBlank);
    laInstalledVersion->setText(ExtractVersionText(installedVersion));
    setCursor(Qt::BusyCursor);
    m_checker->Start(QUrl(ReadSetting(m_paths, Setting::UpdateUrl)));
}

void TdlgUpdateCheck::Arrived(const TUpdateReply &reply)
{
    unsetCursor();
    // A failed request leaves the version text empty, which yields the no-information panel with
    // "?".
    const TUpdateVerdict v = EvaluateUpdate(installedVersion, reply.version);
    laCurrentVersion->setText(v.currentText);
    QFont f = laCurrentVersion->font();
    f.setBold(v.currentBold);
    laCurrentVersion->setFont(f);
    switch (v.panel) {
    case upNewVersion: paPanels->setCurrentWidget(paNewVersion); break;
    case upAlreadyCurrent: paPanels->setCurrentWidget(paAlreadyCurrentVersion); break;
    case upNoVersionInfo:
    // EvaluateUpdate never returns upBlank, but it is mapped to the no-information panel as well.
    case upBlank: paPanels->setCurrentWidget(paNoVersionInfo); break;
    }
    // The error goes in a tooltip only when the request failed and said why.
    if (!reply.ok && !reply.error.isEmpty())
        laCurrentVersion->setToolTip(reply.error);
    alreadychecked = true;
    // Written whatever came back, so an unreachable service is asked again
    // only a week later.
    WriteSetting(m_paths, Setting::LastUpdateCheck, DateTimeToTDateTime(clock()));
    emit checked(v.newer());
}

void TdlgUpdateCheck::OpenDownloadPage()
{
    // The address goes through tr, so a translation can give another page.
    const QUrl url(tr("https://www.orvelan.com/download/"));
    // On success the dialog closes as accepted; otherwise a warning appears and the dialog stays
    // open.
    if (OpenUrl(url)) {
        accept();
        return;
    }
    QMessageBox::warning(this, windowTitle(), tr("Could not open Browser"), QMessageBox::Ok);
}

TAutoUpdateCheck::TAutoUpdateCheck(QWidget *mainWindow, std::function<TdlgUpdateCheck *()> dialog,
                                   std::function<bool()> exists, std::function<void()> show)
    : m_main(mainWindow), m_dialog(std::move(dialog)), m_exists(std::move(exists)), m_show(std::move(show))
{
    // Once Schedule starts it, the timer ticks every five seconds until Tick finds the main window
    // active.
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &TAutoUpdateCheck::Tick);
}

bool TAutoUpdateCheck::Schedule(const TSettingsPaths &paths, const QDateTime &now)
{
    const TSettingsStore store(SettingsFileFor(paths, skProduct));
    // Nothing is scheduled when the automatic check is switched off or not yet due.
    if (!ReadSetting(store, Setting::AutoUpdateCheck))
        return false;
    const TDateTime last = ReadSetting(store, Setting::LastUpdateCheck);
    // A stored 0 means never checked and becomes an invalid date, which UpdateCheckDue treats as
    // due.
    const QDateTime lastCheck = last == 0 ? QDateTime() : TDateTimeToDateTime(last);
    if (!UpdateCheckDue(lastCheck, now))
        return false;
    m_timer.start();
    return true;
}

void TAutoUpdateCheck::Tick()
{
    // Not while the user works in another window: the next tick tries again.
    if (!m_main->isActiveWindow())
        return;
    m_timer.stop();
    // An existing dialog already has its own check, started when it was shown or by an earlier
    // tick, so this tick leaves it alone.
    if (m_exists())
        return;
    TdlgUpdateCheck *dlg = m_dialog();
    // The dialog stays hidden unless there is news; a later "Check for
    // Update..." shows this result without asking again.
    connect(dlg, &TdlgUpdateCheck::checked, this, [this, dlg](bool newer) {
        if (newer && !dlg->isVisible())
            m_show();
    }, Qt::SingleShotConnection);
    dlg->StartCheck();
}
