// Files we own survive a failing disk: a project or preset save that fails
// at any step keeps the old file byte for byte and leaves no temporary file,
// and temporaries that killed runs left behind are cleaned up.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "platform/safefile.h"
#include "storage/datafile.h"
#include "storage/presets.h"
#include "storage/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a file that vanished compares
// unequal to the content saved earlier.
QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString &dir)
{
    // Hidden is included because the temporaries start with a dot. Sorting by name lets tests
    // compare the whole listing with one exact list.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The paths are numbered from 0 on every call, so a second call repeats earlier names.
void AddPictures(TAppState &app, int count)
{
    for (int i = 0; i < count; ++i)
        app.pictures.Add(QStringLiteral("/photos/holiday/picture-%1.jpg").arg(i), false);
}

struct TInjection {
    // The failure is armed for the object's whole lifetime and cleared in the destructor. This
    // holds even when the call under test throws, so one case cannot leak its injected failure
    // into the next.
    TInjection(TSafeFileStep step, int err) { InjectSafeFileFailure(step, err); }
    ~TInjection() { InjectSafeFileFailure(TSafeFileStep::None, 0); }
};

struct TStepCase {
    const char *name;
    TSafeFileStep step;
    int err;
};
// Each step gets a different errno, so finding that errno's strerror text in the message shows
// that the failure came from the injected step.
const TStepCase kSteps[] = {
    {"open", TSafeFileStep::Open, EACCES},
    {"write", TSafeFileStep::Write, ENOSPC},
    {"flush", TSafeFileStep::Flush, EIO},
    {"commit", TSafeFileStep::Commit, EXDEV},
};

TEST(SafeWrite, ProjectSaveFailingAtAnyStepKeepsTheOldProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kvl = dir.filePath("album.kvl");
    TAppState app;
    AddPictures(app, 3);
    QString error;
    ASSERT_TRUE(SaveProject(app, kvl, &error)) << error.toStdString();
    const QByteArray before = Content(kvl);
    // The project now differs from the saved one. An unchanged file therefore proves the old bytes
    // were kept, not rewritten to the same content.
    AddPictures(app, 50);

    for (const TStepCase &c : kSteps) {
        SCOPED_TRACE(c.name);
        error.clear();
        {
            // The inner block ends the injection before the checks, so the final save below runs
            // without any failure.
            TInjection fail(c.step, c.err);
            EXPECT_FALSE(SaveProject(app, kvl, &error));
        }
        EXPECT_TRUE(error.contains(kvl)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(c.err)))) << error.toStdString();
        EXPECT_EQ(Content(kvl), before);
        // Only the target is listed, so no temporary file was left behind by the failed step.
        EXPECT_EQ(Entries(dir.path()), QStringList({"album.kvl"}));
    }
    ASSERT_TRUE(SaveProject(app, kvl, &error)) << error.toStdString();
    TAppState back;
    TProjectReport report;
    ASSERT_TRUE(LoadProject(back, kvl, &report, &error)) << error.toStdString();
    // 3 + 50 = 53: the second AddPictures repeats picture-0 to picture-2, and both copies count.
    // None of the failing saves added anything.
    EXPECT_EQ(report.missing.size(), 53);  // the pictures are made up
}

TEST(SafeWrite, PresetStoreFailingAtAnyStepKeepsTheOldPresets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TAppState app;
    LoadPresetList(app, dir.path(), {});
    app.settings.Columns = 3;
    StorePreset(app, QStringLiteral("Three"));
    // The file name is taken after the first store; the listing check below expects it to be
    // presets.dat.
    const QString file = app.presetFileName;
    const QByteArray before = Content(file);

    for (const TStepCase &c : kSteps) {
        SCOPED_TRACE(c.name);
        QString error;
        // StorePreset reports failure by throwing. If it did not throw, error stays empty and both
        // contains checks fail.
        try {
            TInjection fail(c.step, c.err);
            app.settings.Columns = 5;
            StorePreset(app, QStringLiteral("Five"));
        } catch (const EDataFileError &e) {
            error = e.message();
        }
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(c.err)))) << error.toStdString();
        EXPECT_EQ(Content(file), before);
        EXPECT_EQ(Entries(dir.path()), QStringList({"presets.dat"}));
    }
}

// A real full disk, where the test may mount a small file system.
TEST(SafeWrite, ProjectOnAFullFileSystemKeepsTheOldProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Mounting needs privileges the runner may lack; the test then skips instead of failing.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    struct TUnmount {
        QByteArray path;
        // The detached unmount runs when this object leaves scope. Being declared after dir, it
        // runs before QTemporaryDir removes the directory.
        ~TUnmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString kvl = dir.filePath("album.kvl");
    TAppState app;
    AddPictures(app, 20);
    QString error;
    ASSERT_TRUE(SaveProject(app, kvl, &error)) << error.toStdString();
    const QByteArray before = Content(kvl);
    // Leave about 20 KB free.
    {
        QFile filler(dir.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        qint64 written = 0;
        // Blocks of 4096 bytes are written until the total reaches 256 KB minus the project size
        // minus 24 KB, or a write comes up short. Example: with a 6 KB project the limit is
        // 231424, so 57 blocks (233472 bytes) are written, leaving a little under 24 KB.
        while (written < 256 * 1024 - qint64(before.size()) - 24 * 1024 && filler.write(block) == block.size())
            written += block.size();
        filler.close();
    }
    // 2000 more paths of some 32 characters each give well over the free space in path text alone,
    // so the save must hit ENOSPC.
    AddPictures(app, 2000);
    EXPECT_FALSE(SaveProject(app, kvl, &error));
    EXPECT_TRUE(error.contains(kvl)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
    EXPECT_EQ(Content(kvl), before);
    // The filler stays, but no temporary from the failed save does.
    EXPECT_EQ(Entries(dir.path()), QStringList({"album.kvl", "filler"}));
}

// Only our own kind of temporary, of the same target, from an earlier run,
// and not being written by someone else, is removed.
TEST(SafeWrite, SaveRemovesStaleTemporariesOfItsTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&](const char *name, bool old) {
        const QString path = dir.filePath(QLatin1String(name));
        // Per the comments on each call below, the third argument makes the file date from before
        // this run or be fresh.
        EXPECT_TRUE(testutil::writeFile(path, "half a project", old));
        return path;
    };
    make(".album.kvl.Ab12Cd.part", true);                   // killed save: goes
    const QString locked = make(".album.kvl.Lk34Ef.part", true);  // being written elsewhere
    make(".album.kvl.Nw56Gh.part", false);                  // younger than this run
    make(".other.kvl.Ab12Cd.part", true);                   // another target
    make("album.kvl.Ab12Cd", true);                         // not our kind
    make(".album.kvl.Ab12Cd.partial", true);                // not our kind
    // An exclusive non-blocking flock on the temporary, held across the save, marks it as being
    // written elsewhere. Closing the descriptor afterwards releases it.
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    TAppState app;
    AddPictures(app, 2);
    QString error;
    EXPECT_TRUE(SaveProject(app, dir.filePath("album.kvl"), &error)) << error.toStdString();
    ::close(fd);
    // Of the six files, only .album.kvl.Ab12Cd.part is gone; the new album.kvl joins the five that
    // must stay.
    EXPECT_EQ(Entries(dir.path()),
              QStringList({".album.kvl.Ab12Cd.partial", ".album.kvl.Lk34Ef.part", ".album.kvl.Nw56Gh.part",
                           ".other.kvl.Ab12Cd.part", "album.kvl", "album.kvl.Ab12Cd"}));
}

// A project saved through a symbolic link replaces the file the link leads
// to; the link stays.
TEST(SafeWrite, SaveThroughALinkKeepsTheLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
    const QString real = dir.filePath("real/album.kvl");
    const QString link = dir.filePath("album.kvl");
    // The link is made before real/album.kvl exists, so the save has to create the file the link
    // leads to.
    ASSERT_TRUE(QFile::link(real, link));
    TAppState app;
    AddPictures(app, 2);
    QString error;
    ASSERT_TRUE(SaveProject(app, link, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Content(link), Content(real));
    // The real folder holds only the saved file, with no leftover temporary beside it.
    EXPECT_EQ(Entries(dir.filePath("real")), QStringList({"album.kvl"}));
}

}  // namespace
