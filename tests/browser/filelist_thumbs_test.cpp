// The thumbnail view over a folder of 500 pictures: every picture decoded at
// most once, never on the user-interface thread, and a second visit served
// from the thumbnail store.
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/thumbqueue.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "platform/picturedecode.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMutex>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// Counts decodes per path through a decoder hook installed on each form, over two visits with a
// fresh form each time, then expects exactly 500 distinct paths, each decoded once, and none
// decoded on the UI thread.
TEST(FileListThumbnails, FiveHundredPicturesDecodedOnceOffTheUiThread)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path() + QStringLiteral("/many");
    QDir().mkpath(folder);
    // Names are padded to three digits, so i = 7 gives p007.jpg; the hue repeats after 360
    // pictures, but every path is distinct.
    for (int i = 0; i < 500; ++i)
        testutil::writeSolidPicture(folder, QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), 48, 36,
                                    QColor::fromHsv(i % 360, 180, 220), "jpg");
    QDir().mkpath(tmp.path() + QStringLiteral("/settings"));
    TAppState app;
    // The one TAppState and its settings folder below tmp outlive both forms, so the second visit
    // has whatever the first one left there.
    app.settingsPaths = TSettingsPaths::InFolder(tmp.path() + QStringLiteral("/settings"));

    QMutex mutex;
    QHash<QString, int> decodes;
    bool onUiThread = false;
    // The decoder may be called from several worker threads at once, so the counts and the flag
    // change only under the mutex. The flag is only ever OR-ed, so a single decode on the UI
    // thread is enough to fail the test.
    auto counting = [&](const QString &path, int side) {
        {
            QMutexLocker lock(&mutex);
            ++decodes[path];
            onUiThread = onUiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        }
        // Decoding runs outside the lock, so concurrent decodes are not made to wait on one
        // another.
        return LoadPictureBitmap(path, side, side, TColor(0xFFFFFF)).bitmap;
    };

    for (int visit = 0; visit < 2; ++visit) {
        TMainForm form(app);
        // The decoder is set before the window is shown or the folder opened, so every decode of
        // this visit goes through the counter.
        form.Thumbnails()->Thumbnailer().setDecoder(counting);
        form.resize(1000, 700);
        form.show();
        form.acThumbnails->trigger();
        form.BrowseTo(folder);
        QElapsedTimer t;
        t.start();
        // Waits at most 10 s for browsing to end with this folder as the model's folder.
        while ((form.IsBrowsing() || form.Model()->Folder() != folder) && t.elapsed() < 10000)
            QTest::qWait(5);
        ASSERT_EQ(form.Model()->Count(), 500);
        // Scroll through the whole list, as a user looking at every picture.
        QAbstractItemView *view = form.List()->CurrentView();
        QScrollBar *bar = view->verticalScrollBar();
        // Moves one page at a time, as a user scrolling, and stops one step after the position
        // passes the maximum or when 60 s have passed on the same timer.
        for (int pos = 0; t.elapsed() < 60000; pos += bar->pageStep()) {
            bar->setValue(pos);
            QTest::qWait(20);
            if (pos > bar->maximum())
                break;
        }
        int shown = 0;
        // Polls until all 500 rows have a thumbnail. Each round that falls short scrolls the whole
        // range again, to bring rows still without one back into view. The 60 s limit is shared
        // with the scroll above.
        while (t.elapsed() < 60000) {
            shown = 0;
            for (int r = 0; r < 500; ++r)
                shown += form.Model()->Thumbnail(form.Model()->PathAt(r)).isNull() ? 0 : 1;
            if (shown == 500)
                break;
            for (int pos = 0; pos <= bar->maximum() + bar->pageStep(); pos += bar->pageStep()) {
                bar->setValue(pos);
                QTest::qWait(10);
            }
        }
        EXPECT_EQ(shown, 500) << "visit " << visit;
        // Lets queued thumbnail work finish before this form is destroyed and the next visit or
        // the final counts begin.
        form.Thumbnails()->waitIdle(10000);
    }
    EXPECT_FALSE(onUiThread);
    EXPECT_EQ(decodes.size(), 500);  // the second visit decoded nothing
    // With 500 keys, a highest count of 1 means each picture was decoded exactly once over both
    // visits together.
    int most = 0;
    for (int n : decodes)
        most = std::max(most, n);
    EXPECT_EQ(most, 1);
}
