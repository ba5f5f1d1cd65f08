// Stores presets in a child process and kills it at random moments: the
// preset file must always open and hold either the old or the new preset.
//
// The child is this test program itself, started with SC_KILLTEST_FOLDER
// set: it then stores two layouts in turn under one name until it is killed,
// and never reaches the tests.
#include "storage/datafile.h"
#include "storage/layoutrecord.h"
#include "storage/presets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const char *const FolderVariable = "SC_KILLTEST_FOLDER";
const QString StoredName = QStringLiteral("Wedding");
const QString OtherName = QStringLiteral("Untouched");

TLayoutSettings layoutA()
{
    TLayoutSettings s;
    s.RotateBestFit = true;
    return s;
}

// Differs from layoutA in fields spread over the whole record.
TLayoutSettings layoutB()
{
    TLayoutSettings s = layoutA();
    s.PageMode = pmDimension;
    s.Columns = 7;
    s.CounterClockwise = true;
    s.ImageFilename = QStringLiteral("/pictures/background.jpg");
    s.MarginB = 4.5;
    s.FontPH.Name = QStringLiteral("DejaVu Sans");
    s.FontCF.Style = fsStrikeOut;
    s.TextPH2 = QStringLiteral("Our wedding");
    s.AlignCF = acRight;
    s.TextPF3 = QStringLiteral("\\P");
    return s;
}

TLayoutSettings layoutOther()
{
    TLayoutSettings s;
    s.Rows = 11;
    s.TextCH1 = QStringLiteral("other");
    return s;
}

// The child: runs before main() when asked to, and only ever ends by being
// killed (or by an error, which the parent sees as a lost child).
[[maybe_unused]] const bool childRan = [] {
    const QByteArray folder = qgetenv(FolderVariable);
    if (folder.isEmpty())
        return false;
    try {
        TAppState app;
        LoadPresetList(app, QString::fromLocal8Bit(folder), {});
        const TLayoutSettings a = layoutA(), b = layoutB();
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (unsigned n = 0;; ++n) {
            app.settings = (n % 2) ? a : b;
            StorePreset(app, StoredName);
            if (n == 0) {
                std::fputs("stored\n", stdout);
                std::fflush(stdout);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kill test child: %s\n", e.what());
    }
    std::_Exit(3);
}();

TEST(PresetKillTest, FileSurvivesKillsInTheMiddleOfAStore)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TAppState app;
    LoadPresetList(app, folder, {});
    app.settings = layoutOther();
    StorePreset(app, OtherName);
    app.settings = layoutA();
    StorePreset(app, StoredName);
    const int entries = TDataFile(app.presetFileName).SectionCount();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FolderVariable), folder);
    bool sawA = false, sawB = false;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Wait for the first complete store (layout B) and time it: on a
        // busy machine a store may take far longer than the few
        // milliseconds it takes on an idle one.
        QElapsedTimer clock;
        while (!child.canReadLine() && child.waitForReadyRead(20000)) {}
        ASSERT_TRUE(child.readLine().startsWith("ready")) << child.readAllStandardError().toStdString();
        clock.start();
        while (!child.canReadLine() && child.waitForReadyRead(20000)) {}
        ASSERT_TRUE(child.readLine().startsWith("stored")) << child.readAllStandardError().toStdString();
        const qint64 storeUs = std::max<qint64>(1000, clock.nsecsElapsed() / 1000);
        // Kill somewhere within the next few stores.
        QThread::usleep(QRandomGenerator::global()->bounded(qint64(0), 4 * storeUs));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        auto file = TDataFile::OpenWithKeyDetection(app.presetFileName);
        ASSERT_EQ(file->SectionCount(), entries);
        TLayoutSettings stored, other;
        ReadLayoutRecord(*file, StoredName, stored);
        ReadLayoutRecord(*file, OtherName, other);
        EXPECT_TRUE(other == layoutOther());
        const bool isA = stored == layoutA(), isB = stored == layoutB();
        EXPECT_TRUE(isA || isB) << "a mixture of two stores";
        sawA |= isA;
        sawB |= isB;
    }
    // Both layouts were found at some point, so the kills did land while
    // the child was storing.
    EXPECT_TRUE(sawA && sawB);
}

}  // namespace
