// "Check for Update..." and the automatic check, started from the windows
// the program builds at start, against a local HTTPS server.
#include "app/startup.h"
#include "app/updatedialog.h"
#include "browser/mainform.h"
#include "common/httpsserver.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "platform/fileinfo.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testutil::THttpsServer;
using testutil::WhenModal;

// Each test gets a fresh temporary folder, a local HTTPS server, and settings whose update address
// points at that server. The fixed `today` value is handed to the code under test through its
// `clock` hooks, so the stored last-check date can be compared exactly.
class UpdateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // When the local server cannot start, the test is skipped with the reason instead of
        // failing.
        if (!server.Start(&why))
            GTEST_SKIP() << why.toStdString();
        // This runs in SetUp, before any window or dialog exists, so every request the tests make
        // meets a server already set up this way.
        server.TrustByDefault();
        app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath("settings"));
        // This path is the same one Answer registers its reply on, so every check in these tests
        // reaches the reply the test chose.
        WriteSetting(app.settingsPaths, Setting::UpdateUrl, server.Url("/getversion.php?product=sheetcrafter").toString());
        QDir().mkpath(tmp.filePath("pictures"));
    }
    // Replies with status 200 and the given body. A nonzero delayMs holds the reply back, which
    // lets a test look at the dialog while it is still asking.
    void Answer(const QByteArray &body, int delayMs = 0)
    {
        server.Answer("/getversion.php?product=sheetcrafter", {200, body, 0, delayMs, false});
    }
    QDate LastCheck() const
    {
        // A stored value of 0 reads as never checked and gives a null QDate. Otherwise only the
        // date part is kept, for comparison with `today.date()`.
        const TDateTime d = ReadSetting(app.settingsPaths, Setting::LastUpdateCheck);
        return d == 0 ? QDate() : TDateTimeToDateTime(d).date();
    }

    // Declared before server and app, so it is destroyed after both and the settings folder
    // outlives them.
    QTemporaryDir tmp;
    THttpsServer server;
    TAppState app;
    const QDateTime today{QDate(2026, 12, 18), QTime(10, 0)};
};

TEST_F(UpdateDialog, MenuEntryShowsTheBlankPanelWhileAskingThenTheNews)
{
    // The 800 ms delay keeps the check running long enough for the modal hook to see the blank
    // panel and the busy cursor before the answer arrives.
    Answer("9999.1\n", 800);
    TWindows windows(app);
    windows.clock = [this] { return today; };
    TMainForm &main = *windows.main;
    main.Start({tmp.filePath("pictures")});
    main.show();

    bool sawBlank = false, sawBusy = false, sawResult = false;
    QString installed, current;
    bool bold = false;
    // The state at first sight is recorded at once. A 20 ms poll then waits until Checking() turns
    // false, reads the result panel and clicks Close. The captured references stay valid because
    // the test body is blocked in trigger() until that click.
    WhenModal<TdlgUpdateCheck>([&](TdlgUpdateCheck *dlg) {
        sawBlank = dlg->paPanels->currentWidget() == dlg->paBlank;
        sawBusy = dlg->cursor().shape() == Qt::BusyCursor;
        installed = dlg->laInstalledVersion->text();
        // Parented to the dialog, so the poll timer goes away with it.
        auto *poll = new QTimer(dlg);
        QObject::connect(poll, &QTimer::timeout, dlg, [&, dlg, poll] {
            if (dlg->Checking())
                return;
            poll->stop();
            sawResult = dlg->paPanels->currentWidget() == dlg->paNewVersion;
            current = dlg->laCurrentVersion->text();
            bold = dlg->laCurrentVersion->font().bold();
            dlg->bbClose->click();
        });
        poll->start(20);
    });
    main.acCheckUpdate->trigger();  // returns when the dialog is closed
    EXPECT_TRUE(sawBlank);
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(sawResult);
    EXPECT_EQ(installed, QStringLiteral(SC_VERSION));
    // The reply's trailing newline is expected not to reach the label.
    EXPECT_EQ(current, QStringLiteral("9999.1"));
    EXPECT_TRUE(bold);
    EXPECT_EQ(LastCheck(), today.date());
    // The dialog outlives its closing through `windows.update`, and its cursor is expected to be
    // back to the arrow.
    ASSERT_TRUE(windows.update);
    EXPECT_EQ(windows.update->cursor().shape(), Qt::ArrowCursor);

    // Once a run: showing the dialog again asks nothing.
    const qsizetype asked = server.Requests().size();
    // This time the dialog is closed after 100 ms without waiting for any check. The request count
    // staying the same shows that nothing was asked.
    WhenModal<TdlgUpdateCheck>([](TdlgUpdateCheck *dlg) {
        QTimer::singleShot(100, dlg, [dlg] { dlg->bbClose->click(); });
    });
    main.acCheckUpdate->trigger();
    EXPECT_EQ(server.Requests().size(), asked);
    EXPECT_EQ(windows.update->paPanels->currentWidget(), windows.update->paNewVersion);
}

TEST_F(UpdateDialog, UnreachableServiceSaysSoAndStillCountsAsChecked)
{
    // ClosedPort gives a port on which the connection fails, so the check ends with no answer.
    WriteSetting(app.settingsPaths, Setting::UpdateUrl,
                 QStringLiteral("https://127.0.0.1:%1/v").arg(THttpsServer::ClosedPort()));
    TdlgUpdateCheck dlg(app.settingsPaths);
    dlg.clock = [this] { return today; };
    dlg.show();
    // AlreadyChecked turns true after a failed request as well, which is what ends the wait here.
    ASSERT_TRUE(testutil::waitUntil([&] { return dlg.AlreadyChecked(); }));
    EXPECT_EQ(dlg.paPanels->currentWidget(), dlg.paNoVersionInfo);
    EXPECT_EQ(dlg.laCurrentVersion->text(), QStringLiteral("?"));
    EXPECT_EQ(LastCheck(), today.date());
}

// The automatic check is scheduled by a start without arguments, when the
// last check lies more than six days back and it is not switched off.
TEST_F(UpdateDialog, AutomaticCheckAfterAWeek)
{
    struct Case {
        const char *name;
        int daysAgo;  // -1: never checked
        bool enabled;
        const char *reply;
        bool scheduled, shown;
    };
    // The threshold lies between 6 and 7 days. With "7 days, same" the reply equals the installed
    // version, so the check runs and is recorded but no dialog appears.
    const Case cases[] = {
        {"7 days, newer", 7, true, "9999.0", true, true},
        {"7 days, same", 7, true, SC_VERSION, true, false},
        {"never, newer", -1, true, "9999.0", true, true},
        {"6 days", 6, true, "9999.0", false, false},
        {"switched off", 30, false, "9999.0", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are written straight into the product file and flushed before TWindows is
        // built, so the start sees them.
        TSettingsStore store(SettingsFileFor(app.settingsPaths, skProduct));
        if (c.daysAgo < 0)
            DeleteSetting(store, Setting::LastUpdateCheck.id);
        else
            WriteSetting(store, Setting::LastUpdateCheck, DateTimeToTDateTime(today.addDays(-c.daysAgo)));
        WriteSetting(store, Setting::AutoUpdateCheck, c.enabled);
        ASSERT_TRUE(store.Flush());
        Answer(c.reply);
        const qsizetype asked = server.Requests().size();

        TWindows windows(app);
        windows.clock = [this] { return today; };
        // A 50 ms interval lets a scheduled check fire within the short waits below.
        windows.autoUpdate->Timer().setInterval(50);
        TMainForm &main = *windows.main;
        main.Start({});
        bool shown = false;
        // A QPointer, because the hook deletes its own timer once a dialog shows up. In that case
        // data() is null and the delete at the end does nothing.
        QPointer<QTimer> waiting = WhenModal<TdlgUpdateCheck>([&](TdlgUpdateCheck *dlg) {
            shown = true;
            QTimer::singleShot(50, dlg, [dlg] { dlg->bbClose->click(); });
        });
        main.show();
        main.activateWindow();
        ASSERT_TRUE(testutil::waitUntil([&] { return !main.IsBrowsing(); }));
        QTest::qWait(100);
        // A scheduled check counts whether it is still pending or has already created the dialog.
        EXPECT_EQ(windows.autoUpdate->Scheduled() || windows.update != nullptr, c.scheduled);
        if (c.scheduled) {
            ASSERT_TRUE(testutil::waitUntil([&] { return windows.update && windows.update->AlreadyChecked(); }));
            QTest::qWait(300);
            EXPECT_EQ(LastCheck(), today.date());
        } else {
            QTest::qWait(300);
            EXPECT_FALSE(windows.update);
            EXPECT_EQ(server.Requests().size(), asked);
        }
        EXPECT_EQ(shown, c.shown);
        // The dialog stays around with its answer for "Check for Update...".
        if (c.scheduled) {
            EXPECT_FALSE(windows.update->isVisible());
        }
        delete waiting.data();  // still waiting when no dialog came
        main.close();
    }
}

// Pictures of the dialog's four panels for looking at by eye (scale 1 and
// 2 through QT_SCALE_FACTOR), written only when SC_SHOT_DIR names a folder.
TEST_F(UpdateDialog, PicturesOfThePanels)
{
    const QString dir = qEnvironmentVariable("SC_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SC_SHOT_DIR is not set";
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    struct Shot {
        const char *name;
        QByteArray reply;
        int delayMs;
    };
    // "blank" is delayed 3000 ms and grabbed after about 400 ms, so its picture is taken before
    // the answer arrives. "noinfo" gets an empty body.
    const Shot shots[] = {{"blank", "9999.0", 3000}, {"newer", "9999.0", 0}, {"latest", SC_VERSION, 0}, {"noinfo", "", 0}};
    for (const Shot &s : shots) {
        Answer(s.reply, s.delayMs);
        TdlgUpdateCheck dlg(app.settingsPaths);
        dlg.show();
        if (s.delayMs == 0)
            ASSERT_TRUE(testutil::waitUntil([&] { return dlg.AlreadyChecked(); }));
        else
            QTest::qWait(300);
        QTest::qWait(100);
        // The scale goes into the file name, so runs at scale 1 and scale 2 write separate files.
        dlg.grab().save(QStringLiteral("%1/update-%2-s%3.png").arg(dir, QLatin1String(s.name), scale));
    }
}

}  // namespace
