// Projects and folder starts read off the user-interface thread: the window
// stays usable while a project's pictures are looked for, a read that is
// given up (window closed, another project opened) stops between pictures
// and its answer is dropped, the missing-file outcome is the one the
// browser's list gives, and a long folder listing ends when the window
// closes.
#include "common/fakeprinter.h"
#include "common/testutil.h"
#include "layout/layoutform.h"
#include "layout/previewbox.h"
#include "layout/report.h"
#include "storage/project.h"
#include "storage/settingscatalog.h"
#include "windowfixture.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QSemaphore>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// A browser whose file list holds exactly `listed`, like the real one after
// it has read a folder (a file deleted since may still be listed).
class TListedLink : public TPlainBrowserLink {
public:
    using TPlainBrowserLink::TPlainBrowserLink;
    QStringList listed;
    std::atomic<bool> askedOffUiThread{false};

    bool IsPathInFileList(const QString &path) const override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            const_cast<TListedLink *>(this)->askedOffUiThread = true;
        return listed.contains(path);
    }
    std::function<bool(const QString &)> FileListQuery() const override
    {
        return [paths = listed](const QString &path) { return paths.contains(path); };
    }
};

class TOpenFileDialog : public TLayoutFileDialogs {
public:
    QString answer, lastStart;
    QString OpenFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        return answer;
    }
    QString SaveFile(QWidget *, const QString &, const QString &start, const QString &,
                     QString *) override
    {
        lastStart = start;
        return QString();
    }
};

class ProjectOpenTest : public TWindowFixture {
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        listedLink = std::make_unique<TListedLink>(*app);
    }

    void TearDown() override
    {
        if (form) {
            form->Decoder().WaitForIdle();
            QCoreApplication::processEvents();
        }
        form.reset();
    }

    // Writes `n` pictures of one colour into `folder` and saves them as a
    // project of one picture per page; returns the project's path.
    QString SaveProjectOf(const QString &name, const QString &folder, int n, const QColor &color,
                          TPageMode mode = pmColumnsRows)
    {
        QDir().mkpath(folder);
        TAppState p;
        for (int i = 0; i < n; ++i)
            p.pictures.Add(testutil::writeSolidPicture(folder, QStringLiteral("%1%2.png").arg(name).arg(i),
                                                       90, 60, color, "png"));
        p.settings.PageMode = mode;
        p.settings.Columns = 1;
        p.settings.Rows = 1;
        p.currentdir = folder;
        p.browserFolder = folder;
        const QString fn = tmp.filePath(name + QStringLiteral(".kvl"));
        QString error;
        EXPECT_TRUE(SaveProject(p, fn, &error)) << error.toStdString();
        return fn;
    }

    void Open()
    {
        WriteSetting(app->settingsPaths, Setting::ActiveOutput, 1);
        form = std::make_unique<TLayoutForm>(*app, *listedLink, &printer);
        auto dialogs = std::make_unique<TOpenFileDialog>();
        files = dialogs.get();
        form->SetFileDialogs(std::move(dialogs));
        form->showMessage = [this](const QString &, const QString &text, bool) { messages << text; };
        form->runDialog = [this](QDialog *d, const std::function<int()> &) {
            if (auto *r = qobject_cast<TReportForm *>(d))
                reportLines = r->Lines();
            return 0;
        };
        form->resize(900, 700);
        form->show();
        QCoreApplication::processEvents();
    }

    bool WaitListRead()
    {
        return testutil::waitUntil([this] { return !form->BuildingList(); });
    }

    QStringList Sources() const
    {
        QStringList out;
        for (int i = 0; i < app->pictures.Count(); ++i)
            out << app->pictures[i]->sourcefilepath;
        return out;
    }

    TFakePrinter printer;
    std::unique_ptr<TListedLink> listedLink;
    std::unique_ptr<TLayoutForm> form;
    TOpenFileDialog *files = nullptr;
    QStringList messages, reportLines;
};

TEST_F(ProjectOpenTest, WindowStaysUsableWhileTheProjectIsReadAndShowsItsPagesAfter)
{
    const QString old = tmp.filePath(QStringLiteral("old"));
    QDir().mkpath(old);
    for (int i = 0; i < 2; ++i)
        app->pictures.Add(testutil::writeSolidPicture(old, QStringLiteral("o%1.png").arg(i), 90, 60,
                                                      Qt::red, "png"));
    app->currentdir = old;
    const QString fn = SaveProjectOf(QStringLiteral("blue"), tmp.filePath(QStringLiteral("b")), 5, Qt::blue);
    Open();
    ASSERT_TRUE(testutil::waitUntil([&] { return form->PreviewComplete(); }));

    QSemaphore gate;
    std::atomic<bool> onUiThread{false};
    QThread *ui = QThread::currentThread();
    form->readProject = [&](const QString &f, TProjectContent &c, QString *e,
                            const TProjectLoadOptions &o) {
        onUiThread = QThread::currentThread() == ui;
        gate.acquire();
        return ReadProject(f, c, e, o);
    };
    files->answer = fn;
    form->BB_OpenClick();  // returns while the reader is held

    EXPECT_TRUE(form->BuildingList());
    EXPECT_EQ(form->lastStatus.PreviewMessage, QStringLiteral("Preparing list of pictures..."));
    EXPECT_EQ(form->StatusBar->currentMessage(), QStringLiteral("Building picture list..."));
    EXPECT_FALSE(form->bbOutputPDF->isEnabled());
    EXPECT_FALSE(form->dxbSave->isEnabled());
    EXPECT_FALSE(form->bbNext->isEnabled());
    // The old layout is still held, but none of it is drawn or editable.
    EXPECT_EQ(app->pictures.Count(), 2);
    EXPECT_EQ(app->cellCache.Count(), 0);
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(testutil::waitUntil([&] { return ticked; }, 2000));
    EXPECT_TRUE(form->isVisible());

    gate.release();
    ASSERT_TRUE(WaitListRead());
    ASSERT_TRUE(testutil::waitUntil([&] { return form->PreviewComplete(); }));
    EXPECT_FALSE(onUiThread.load());
    ASSERT_EQ(app->pictures.Count(), 5);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("1 / 5"));
    EXPECT_TRUE(form->bbNext->isEnabled());
    EXPECT_TRUE(form->bbOutputPDF->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
    bool drawnBlue = false;
    for (int i = 0; i < app->cellCache.Count(); ++i) {
        PScreenCellData e = app->cellCache.Items(i);
        if (e->AssignedPicRec == app->pictures[0] && !e->CellRect.isEmpty()) {
            const QColor c = form->screenPageBitmap.pixelColor(e->CellRect.center());
            drawnBlue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    }
    EXPECT_TRUE(drawnBlue);
    // The project counts as opened: the next save proposes it.
    form->BB_SaveClick();
    EXPECT_EQ(files->lastStart, fn);
}

TEST_F(ProjectOpenTest, ProjectOpenedAtStartShowsTheTabOfItsPageMode)
{
    // The window shows before the project is read, with the mode it had;
    // the project's mode and its tab follow once it has been read.
    const QString fn = SaveProjectOf(QStringLiteral("photo"), tmp.filePath(QStringLiteral("f")), 2,
                                     Qt::yellow, pmDimension);
    app->settings.PageMode = pmColumnsRows;
    WriteSetting(app->settingsPaths, Setting::ActiveOutput, 1);
    form = std::make_unique<TLayoutForm>(*app, *listedLink, &printer);
    form->OpenOnStart = fn;
    form->show();
    EXPECT_EQ(form->apcMode->currentWidget(), form->atsGrid);
    ASSERT_TRUE(WaitListRead());
    EXPECT_EQ(app->settings.PageMode, pmDimension);
    EXPECT_EQ(form->apcMode->currentWidget(), form->atsCell);
}

TEST_F(ProjectOpenTest, ReadGivenUpByAnotherProjectOrByClosingIsDropped)
{
    const QString slow = SaveProjectOf(QStringLiteral("green"), tmp.filePath(QStringLiteral("g")), 6, Qt::green);
    const QString quick = SaveProjectOf(QStringLiteral("red"), tmp.filePath(QStringLiteral("r")), 2, Qt::red);
    Open();

    // The slow project's reader is held as it comes to its second picture.
    QSemaphore reached, gate;
    std::atomic<int> asked{0};
    std::atomic<bool> sawStop{false}, slowDone{false};
    form->readProject = [&](const QString &f, TProjectContent &c, QString *e,
                            const TProjectLoadOptions &o) {
        if (f != slow)
            return ReadProject(f, c, e, o);
        TProjectLoadOptions held = o;
        held.stopped = [&, inner = o.stopped] {
            if (++asked == 2) {
                reached.release();
                gate.acquire();
            }
            const bool stop = inner();
            sawStop = sawStop || stop;
            return stop;
        };
        const TProjectRead r = ReadProject(f, c, e, held);
        slowDone = true;
        return r;
    };

    struct Case {
        const char *name;
        std::function<void()> giveUp;
    };
    const Case cases[] = {
        {"another project opened", [&] { form->OpenKVLFile(quick); }},
        {"window closed", [&] { form->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        sawStop = slowDone = false;
        form->OpenKVLFile(slow);
        ASSERT_TRUE(reached.tryAcquire(1, 10000));
        c.giveUp();
        gate.release();
        ASSERT_TRUE(testutil::waitUntil([&] { return slowDone.load(); }));
        ASSERT_TRUE(WaitListRead());
        QCoreApplication::processEvents();  // the slow read's answer, if any
        EXPECT_TRUE(sawStop.load());
        EXPECT_EQ(asked.load(), 2);  // no picture read after the stop
        // Only the quick project was ever laid out.
        ASSERT_EQ(app->pictures.Count(), 2);
        EXPECT_TRUE(app->pictures[0]->sourcefilepath.contains(QStringLiteral("/r/red")));
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(ProjectOpenTest, MissingPicturesAreDecidedAsTheBrowsersListSaysWhenOpened)
{
    const QString folder = tmp.filePath(QStringLiteral("m"));
    struct Case {
        const char *name;
        QStringList removed;  // pictures deleted before the project opens
        QStringList listed;   // what the browser's list still holds of them
        int pictures;
        QString message;
        QStringList report;
    };
    const QString a = folder + QStringLiteral("/m0.png"), b = folder + QStringLiteral("/m1.png");
    const QString beside = tmp.filePath(QStringLiteral("m1.png"));
    const Case cases[] = {
        {"all there", {}, {}, 3, QString(), {}},
        {"one gone", {b}, {}, 2, QStringLiteral("Could not find the file m1.png"), {}},
        // A picture not found where it was is looked for beside the project,
        // and that is the path the browser's list is asked about.
        {"one gone, still listed", {b}, {beside}, 3, QString(), {}},
        {"two gone", {a, b}, {}, 1, QString(),
         {QStringLiteral("2 files could not be found:"), a, b}},
    };
    Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fn = SaveProjectOf(QStringLiteral("m"), folder, 3, Qt::gray);
        for (const QString &f : c.removed)
            QFile::remove(f);
        listedLink->listed = c.listed;
        messages.clear();
        reportLines.clear();

        // What the project reader decides with the browser asked directly,
        // as it was asked while the project was read on this thread.
        TAppState direct;
        TProjectReport directReport;
        TProjectLoadOptions opts;
        opts.isPathInFileList = [&](const QString &p) { return listedLink->IsPathInFileList(p); };
        ASSERT_TRUE(LoadProject(direct, fn, &directReport, nullptr, opts));

        form->OpenKVLFile(fn);
        // The browser's list changing while the project is read does not
        // change the outcome.
        listedLink->listed.clear();
        ASSERT_TRUE(WaitListRead());
        EXPECT_EQ(app->pictures.Count(), c.pictures);
        QStringList directSources;
        for (int i = 0; i < direct.pictures.Count(); ++i)
            directSources << direct.pictures[i]->sourcefilepath;
        EXPECT_EQ(Sources(), directSources);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(reportLines, c.report);
        EXPECT_EQ(directReport.missing.size(), c.removed.size() - c.listed.size());
    }
    EXPECT_FALSE(listedLink->askedOffUiThread.load());
}

TEST_F(ProjectOpenTest, ClosingEndsALongFolderListing)
{
    // Enough folders and files that the listing is far from done when the
    // window closes.
    const QString root = tmp.filePath(QStringLiteral("huge"));
    for (int d = 0; d < 40; ++d) {
        const QString sub = root + QStringLiteral("/d%1").arg(d, 2, 10, QLatin1Char('0'));
        QDir().mkpath(sub);
        for (int f = 0; f < 3; ++f) {
            QFile file(sub + QStringLiteral("/f%1.jpg").arg(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Read to its end, the listing asks whether to stop between every two
    // entries (40 folders, 120 files), not only between pictures.
    std::atomic<int> asked{0}, askedAtClose{0};
    {
        TPictureRecList all;
        const QStringList found =
            TLayoutForm::ReadFolderPictures(root, all, [&] {
                ++asked;
                return false;
            });
        EXPECT_EQ(found.size(), 120);
        EXPECT_GE(asked.load(), 160);
    }

    asked = 0;
    WriteSetting(app->settingsPaths, Setting::ActiveOutput, 1);
    form = std::make_unique<TLayoutForm>(*app, *listedLink, &printer);
    QSemaphore reached, gate;
    form->readFolderPictures = [&](const QString &folder, TPictureRecList &list,
                                   const std::atomic<bool> &cancel) {
        return TLayoutForm::ReadFolderPictures(folder, list, [&] {
            // Held part way through the entries of the top folder.
            if (++asked == 10) {
                reached.release();
                gate.acquire();
            }
            return cancel.load();
        });
    };
    form->FolderOnStart = root;
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    EXPECT_TRUE(form->BuildingList());
    form->close();
    askedAtClose = asked.load();
    gate.release();
    form.reset();  // waits for the reader
    QCoreApplication::processEvents();
    // The listing ended at the next entry instead of going through the
    // other folders.
    EXPECT_LE(asked.load() - askedAtClose.load(), 2);
    EXPECT_EQ(app->pictures.Count(), 0);
}

}  // namespace
