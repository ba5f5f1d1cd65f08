// File actions against real temporary folders: names, new folders, paste
// by copy and by move with name clashes, the trash, the clipboard as file
// managers fill it, and the folder watcher.
#include "platform/fileclipboard.h"
#include "platform/fileops.h"
#include "platform/folderwatch.h"
#include "platform/trash.h"
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes content to path, creating or truncating the file. The data reaches disk when the QFile is
// destroyed at the end of the helper. A failed open ends only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Returns the marker "<missing>" when the file cannot be opened. A comparison against expected
// content then fails with a readable value, and an empty expected content can never match an
// absent file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names in dir sorted by name, hidden entries included and "." and ".." left out. A hidden
// leftover in a folder therefore also breaks the listing comparisons.
QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh temporary folder holding src with a.jpg ("source a", 8 bytes), "b c.jpg"
// and sub/deeper/x.png ("x", 1 byte), plus an empty dst. QTemporaryDir removes all of it when the
// fixture is destroyed.
class FileOpsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(tmp.isValid());
        src = tmp.path() + QStringLiteral("/src");
        dst = tmp.path() + QStringLiteral("/dst");
        ASSERT_TRUE(QDir().mkpath(src));
        ASSERT_TRUE(QDir().mkpath(dst));
        writeFile(src + QStringLiteral("/a.jpg"), "source a");
        writeFile(src + QStringLiteral("/b c.jpg"), "source b");
        ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/sub/deeper")));
        writeFile(src + QStringLiteral("/sub/deeper/x.png"), "x");
    }
    QTemporaryDir tmp;
    QString src, dst;
};

}  // namespace

TEST_F(FileOpsFixture, RefusedNamesLeaveTheItemAlone)
{
    writeFile(src + QStringLiteral("/taken.jpg"), "t");
    // A three-character name with a NUL in the middle. QString holds it whole, where a C string
    // would end at the NUL.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // Refused names: empty, with a slash, with a NUL, the two dot names, and the names of an
    // existing file and an existing folder.
    const QString refused[] = {QString(), QStringLiteral("a/b"), nul, QStringLiteral("."), QStringLiteral(".."),
                               QStringLiteral("taken.jpg"), QStringLiteral("sub")};
    const QStringList before = listing(src);
    for (const QString &name : refused) {
        QString error, newPath;
        EXPECT_FALSE(RenameItem(src + QStringLiteral("/a.jpg"), name, &newPath, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(CheckNewName(src, name).isEmpty());
        // Without this, the message left by RenameItem would satisfy the MakeFolder check.
        error.clear();
        EXPECT_FALSE(MakeFolder(src, name, &newPath, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // Nothing was renamed or created by any of the refused attempts.
    EXPECT_EQ(listing(src), before);

    QString newPath, error;
    // Renaming to the item's current name counts as success, not as a clash with itself.
    EXPECT_TRUE(RenameItem(src + QStringLiteral("/a.jpg"), QStringLiteral("a.jpg"), &newPath, &error));  // its own name
    ASSERT_TRUE(RenameItem(src + QStringLiteral("/a.jpg"), QStringLiteral("new name.jpg"), &newPath, &error))
        << error.toStdString();
    EXPECT_EQ(newPath, src + QStringLiteral("/new name.jpg"));
    EXPECT_EQ(readFile(newPath), QByteArray("source a"));
    ASSERT_TRUE(MakeFolder(src, QStringLiteral("Holiday 2020"), &newPath, &error));
    EXPECT_TRUE(QFileInfo(newPath).isDir());
    // FreeNameFor inserts " (2)" before the extension because "b c.jpg" is taken. For "sub", which
    // has no extension, it appends " (2)".
    EXPECT_EQ(FreeNameFor(src, QStringLiteral("b c.jpg")), QStringLiteral("b c (2).jpg"));
    EXPECT_EQ(FreeNameFor(src, QStringLiteral("sub")), QStringLiteral("sub (2)"));
}

TEST_F(FileOpsFixture, CopyAndMovePasteWithProgress)
{
    // Backdated by 30 days so the copy's preserved modification time can be told apart from the
    // time of copying.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        // ReadWrite rather than WriteOnly, so opening does not truncate the contents.
        QFile f(src + QStringLiteral("/a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // -1 shows whether the progress callback ran at all.
    qint64 lastDone = -1, total = 0;
    // The progress callback returns true to go on. The cancelled paste below returns false.
    const TPasteResult copied = PasteFiles({src + QStringLiteral("/a.jpg"), src + QStringLiteral("/sub")}, dst, false,
                                           {}, [&](qint64 done, qint64 all) {
                                               lastDone = done;
                                               total = all;
                                               return true;
                                           });
    ASSERT_TRUE(copied.ok) << copied.error.toStdString();
    EXPECT_EQ(copied.created, QStringList({dst + QStringLiteral("/a.jpg"), dst + QStringLiteral("/sub")}));
    EXPECT_EQ(readFile(dst + QStringLiteral("/a.jpg")), QByteArray("source a"));
    EXPECT_EQ(readFile(dst + QStringLiteral("/sub/deeper/x.png")), QByteArray("x"));
    // Compared in whole seconds, so finer time precision on either file does not matter.
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("/a.jpg")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // 9 bytes in all: 8 for a.jpg plus 1 for x.png. The folders add nothing.
    EXPECT_EQ(total, 9);
    EXPECT_EQ(lastDone, total);
    EXPECT_TRUE(QFileInfo::exists(src + QStringLiteral("/a.jpg")));  // a copy leaves the source

    const QString other = tmp.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    // No conflict or progress callback is passed, and the destination is empty, so nothing
    // clashes.
    const TPasteResult moved = PasteFiles({src + QStringLiteral("/b c.jpg"), src + QStringLiteral("/sub")}, other, true);
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    // The move took "b c.jpg" and sub out of src, leaving only a.jpg.
    EXPECT_EQ(listing(src), QStringList({"a.jpg"}));
    EXPECT_EQ(listing(other), QStringList({"b c.jpg", "sub"}));
    EXPECT_EQ(readFile(other + QStringLiteral("/sub/deeper/x.png")), QByteArray("x"));

    // Into its own folder: a copy gets a new name, a move does nothing.
    const TPasteResult again = PasteFiles({src + QStringLiteral("/a.jpg")}, src, false);
    EXPECT_EQ(again.created, QStringList({src + QStringLiteral("/a (2).jpg")}));
    // Moving a file into the folder it already sits in counts as one skipped item and still
    // reports ok.
    const TPasteResult still = PasteFiles({src + QStringLiteral("/a.jpg")}, src, true);
    EXPECT_TRUE(still.ok);
    EXPECT_EQ(still.skipped, 1);
    // A folder never goes into itself.
    const TPasteResult inside = PasteFiles({other + QStringLiteral("/sub")}, other + QStringLiteral("/sub/deeper"), true);
    EXPECT_FALSE(inside.ok);
    EXPECT_FALSE(inside.error.isEmpty());
    EXPECT_TRUE(QFileInfo(other + QStringLiteral("/sub/deeper/x.png")).exists());

    // A cancelled copy leaves no half file.
    const TPasteResult cancelled =
        PasteFiles({src + QStringLiteral("/a.jpg")}, tmp.path() + QStringLiteral("/dst"), false,
                   [](const QString &, const QString &) { return TConflictChoice::Replace; },
                   [](qint64, qint64) { return false; });
    // dst already holds a.jpg from the first copy, so the paste clashes and is answered with
    // Replace. The progress callback then stops it. dst lists the same entries as before: no
    // partial file is left beside them.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(listing(dst), QStringList({"a.jpg", "sub"}));
}

TEST_F(FileOpsFixture, NameClashAsksAndFollowsTheAnswer)
{
    // One row per answer to a clash: dst/a.jpg's content and dst's listing afterwards, and whether
    // a move left the source. For KeepBoth the pasted file lands as "a (2).jpg" and the old a.jpg
    // keeps "old".
    struct Case {
        TConflictChoice choice;
        QByteArray content;       // of dst/a.jpg afterwards
        QStringList listing;      // of dst afterwards
        bool sourceKept;          // for a move
    } cases[] = {
        {TConflictChoice::Replace, "source a", {"a.jpg"}, false},
        {TConflictChoice::Skip, "old", {"a.jpg"}, true},
        {TConflictChoice::KeepBoth, "old", {"a (2).jpg", "a.jpg"}, false},
        {TConflictChoice::Cancel, "old", {"a.jpg"}, true},
    };
    for (const Case &c : cases) {
        for (const bool move : {false, true}) {
            // dst is rebuilt and src/a.jpg rewritten each round, since a previous move may have
            // taken the source and a previous paste may have added files.
            QDir(dst).removeRecursively();
            QDir().mkpath(dst);
            writeFile(dst + QStringLiteral("/a.jpg"), "old");
            writeFile(src + QStringLiteral("/a.jpg"), "source a");
            QStringList asked;
            const TPasteResult r = PasteFiles({src + QStringLiteral("/a.jpg")}, dst, move,
                                              [&](const QString &from, const QString &existing) {
                                                  asked << from << existing;
                                                  return c.choice;
                                              });
            const std::string what = std::to_string(int(c.choice)) + (move ? " move" : " copy");
            EXPECT_EQ(asked, QStringList({src + QStringLiteral("/a.jpg"), dst + QStringLiteral("/a.jpg")})) << what;
            EXPECT_EQ(readFile(dst + QStringLiteral("/a.jpg")), c.content) << what;
            EXPECT_EQ(listing(dst), c.listing) << what;
            // A copy always keeps its source. A move keeps it only when the answer left the file
            // where it was.
            EXPECT_EQ(QFileInfo::exists(src + QStringLiteral("/a.jpg")), move ? c.sourceKept : true) << what;
            // Only Cancel sets cancelled. Skip declines the one file without cancelling the paste.
            EXPECT_EQ(r.cancelled, c.choice == TConflictChoice::Cancel) << what;
        }
    }
}

TEST_F(FileOpsFixture, PasteIntoReadOnlyFolderFailsAndChangesNothing)
{
    const QString ro = tmp.path() + QStringLiteral("/readonly");
    ASSERT_TRUE(QDir().mkpath(ro));
    writeFile(ro + QStringLiteral("/kept.txt"), "k");
    // Owner and others keep read and search on the folder, but no one keeps write.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QStringList sources = {src + QStringLiteral("/a.jpg"), src + QStringLiteral("/sub")};
    auto attempt = [&](bool move) { return PasteFiles(sources, ro, move); };

    for (const bool move : {false, true}) {
        bool ok = true;
        QString error;
        // Root ignores permission bits, so there the attempt runs in a forked child that first
        // drops to an ordinary user and group id.
        if (::geteuid() == 0) {
            // Root writes anywhere: try it as an ordinary user in a child.
            QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFile::ExeOther | QFile::ReadOther);
            QFile::setPermissions(src, QFile::permissions(src) | QFile::ExeOther | QFile::ReadOther | QFile::WriteOther);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Exit code 3 marks a failure to drop privileges; the parent rejects it.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
                const TPasteResult r = attempt(move);
                ::_exit(r.ok ? 0 : (r.error.isEmpty() ? 2 : 1));
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
            ok = WEXITSTATUS(status) == 0;
            // Code 1 is the only acceptable result: a failure that carries a message.
            EXPECT_EQ(WEXITSTATUS(status), 1) << "failed without a message";
        } else {
            const TPasteResult r = attempt(move);
            ok = r.ok;
            error = r.error;
            // "ermission" matches both "Permission" and "permission".
            EXPECT_TRUE(error.contains(QStringLiteral("ermission"))) << error.toStdString();
        }
        EXPECT_FALSE(ok);
        // Neither the copy nor the move left anything in the target or took anything from src.
        EXPECT_EQ(listing(ro), QStringList({"kept.txt"}));
        EXPECT_EQ(listing(src), QStringList({"a.jpg", "b c.jpg", "sub"}));
    }
    // Gives the owner write again so the temporary folder and kept.txt inside it can be removed.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Trash, FollowsTheTrashConventionEvenInAFreshHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at an empty folder and XDG_DATA_HOME is unset, so the trash must be placed under
    // HOME/.local/share, which MoveToTrash has to create.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.local/share")));

    const QString photos = home.path() + QStringLiteral("/Pictures");
    QDir().mkpath(photos + QStringLiteral("/album"));
    // The "%" in the name checks that the Path entry is percent-encoded: "%" must appear as "%25".
    writeFile(photos + QStringLiteral("/100% blurred.jpg"), "blur");
    // Two seconds back, so a DeletionDate cut to whole seconds still falls after it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QString trash = home.path() + QStringLiteral("/.local/share/Trash");
    // One file and one folder, each of which must land under files/ with its own name and get an
    // info file.
    for (const QString &name : {QStringLiteral("100% blurred.jpg"), QStringLiteral("album")}) {
        const QString path = photos + QLatin1Char('/') + name;
        QString inTrash, error;
        ASSERT_TRUE(MoveToTrash(path, &inTrash, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(inTrash, trash + QStringLiteral("/files/") + name);
        EXPECT_TRUE(QFileInfo::exists(inTrash));
        const QByteArray text = readFile(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        EXPECT_TRUE(text.startsWith("[Trash Info]")) << text.constData();
        // Slashes stay as they are; every other reserved character is percent-encoded.
        EXPECT_TRUE(text.contains("Path=" + QUrl::toPercentEncoding(path, "/") + "\n")) << text.constData();
        const int at = text.indexOf("DeletionDate=");
        ASSERT_GE(at, 0);
        // 13 is the length of "DeletionDate="; the 19 characters after it are the
        // "yyyy-MM-ddTHH:mm:ss" timestamp.
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(text.mid(at + 13, 19)), Qt::ISODate);
        EXPECT_TRUE(when.isValid() && when >= before && when <= QDateTime::currentDateTime().addSecs(2))
            << text.constData();
    }
    QString error;
    // A missing item fails with a message. A null pointer is accepted where the trash path is not
    // wanted.
    EXPECT_FALSE(MoveToTrash(photos + QStringLiteral("/gone.jpg"), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());

    // XDG_DATA_HOME is set again only if it held a value before.
    qputenv("HOME", oldHome);
    if (!oldData.isEmpty())
        qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(FileOpsFixture, ClipboardSpeaksTheFileManagersFormats)
{
    const QString a = src + QStringLiteral("/a.jpg");
    const QString b = src + QStringLiteral("/b c.jpg");
    const QByteArray uriA = QUrl::fromLocalFile(a).toEncoded();
    const QByteArray uriB = QUrl::fromLocalFile(b).toEncoded();
    // The space in "b c.jpg" encodes as %20, so reading the clipboard has to decode percent
    // escapes.
    ASSERT_TRUE(uriB.contains("%20"));

    // As file managers put files there.
    struct Case {
        const char *who;
        QList<QPair<QString, QByteArray>> formats;
        bool cut;
    } cases[] = {
        {"gnome cut", {{"x-special/gnome-copied-files", "cut\n" + uriA + "\n" + uriB}, {"text/uri-list", uriA + "\r\n" + uriB + "\r\n"}}, true},
        {"gnome copy", {{"x-special/gnome-copied-files", "copy\n" + uriA + "\n" + uriB}}, false},
        {"kde cut", {{"text/uri-list", uriA + "\r\n" + uriB + "\r\n"}, {"application/x-kde-cutselection", "1"}}, true},
        {"uri list", {{"text/uri-list", uriA + "\r\n" + uriB + "\r\n"}}, false},
    };
    for (const Case &c : cases) {
        // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is never
        // deleted here.
        auto *data = new QMimeData;
        for (const auto &f : c.formats)
            data->setData(f.first, f.second);
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_TRUE(ClipboardHoldsFiles()) << c.who;
        const TClipboardFiles files = FilesOnClipboard();
        EXPECT_EQ(files.paths, QStringList({a, b})) << c.who;
        EXPECT_EQ(files.cut, c.cut) << c.who;
    }

    // A cut from the file manager pasted here moves the files.
    auto *cut = new QMimeData;
    cut->setData(QStringLiteral("x-special/gnome-copied-files"), "cut\n" + uriA + "\n" + uriB);
    QGuiApplication::clipboard()->setMimeData(cut);
    const TClipboardFiles files = FilesOnClipboard();
    // The cut flag read from the clipboard turns this paste into a move, which leaves only sub in
    // src.
    const TPasteResult r = PasteFiles(files.paths, dst, files.cut);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(listing(dst), QStringList({"a.jpg", "b c.jpg"}));
    EXPECT_EQ(listing(src), QStringList({"sub"}));
    ClearFilesFromClipboard();
    EXPECT_FALSE(ClipboardHoldsFiles());

    // What this program puts there, as a file manager reads it.
    const QString x = src + QStringLiteral("/sub/deeper/x.png");
    // Both cases must write the plain URL list, GNOME's "cut"/"copy" lines with no trailing
    // newline, and KDE's "1"/"0" cut flag.
    for (const bool isCut : {false, true}) {
        PutFilesOnClipboard({x, src + QStringLiteral("/sub")}, isCut);
        const QMimeData *md = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(md, nullptr);
        EXPECT_EQ(md->urls(), QList<QUrl>({QUrl::fromLocalFile(x), QUrl::fromLocalFile(src + QStringLiteral("/sub"))}));
        const QByteArray gnome = md->data(QStringLiteral("x-special/gnome-copied-files"));
        EXPECT_EQ(gnome, QByteArray(isCut ? "cut" : "copy") + "\n" + QUrl::fromLocalFile(x).toEncoded() + "\n"
                             + QUrl::fromLocalFile(src + QStringLiteral("/sub")).toEncoded());
        EXPECT_EQ(md->data(QStringLiteral("application/x-kde-cutselection")), QByteArray(isCut ? "1" : "0"));
    }
    // Remote and empty contents are no files.
    auto *remote = new QMimeData;
    // A remote URL is not a local file, so the clipboard counts as holding none.
    remote->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    QGuiApplication::clipboard()->setMimeData(remote);
    EXPECT_FALSE(ClipboardHoldsFiles());
}

TEST(FolderWatch, OutsideChangesArriveQuicklyAndBurstsAreGathered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path() + QStringLiteral("/old.jpg"), "o");
    TFolderWatcher watcher;
    watcher.setFolder(dir.path());
    QSignalSpy spy(&watcher, &TFolderWatcher::folderChanged);

    // One change by another program each: seen within a second.
    const std::function<void()> changes[] = {
        [&] { writeFile(dir.path() + QStringLiteral("/new.jpg"), "n"); },
        [&] { QFile::rename(dir.path() + QStringLiteral("/new.jpg"), dir.path() + QStringLiteral("/renamed.jpg")); },
        [&] { QFile::remove(dir.path() + QStringLiteral("/old.jpg")); },
    };
    for (const auto &change : changes) {
        spy.clear();
        // The change runs on another thread and is joined before waiting, so it is complete and
        // reaches the watcher only as an outside change.
        std::thread outside(change);
        outside.join();
        // spy.wait runs the event loop for up to a second until the signal comes.
        EXPECT_TRUE(spy.wait(1000));
        // The signal's first argument is the folder that changed.
        EXPECT_EQ(spy.first().first().toString(), dir.path());
    }

    // A thousand files copied in at once.
    QTest::qWait(700);
    spy.clear();
    std::thread copier([&] {
        for (int i = 0; i < 1000; ++i) {
            QFile f(dir.path() + QStringLiteral("/copy%1.jpg").arg(i));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(4096, 'p'));
        }
    });
    // The event loop runs while the copy goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(dir.path()).entryList(QDir::Files).size() >= 1001; }, 20000));
    copier.join();
    // Leaves time for the last gathered signal after the copy ends.
    QTest::qWait(1200);
    const int reads = spy.count();
    EXPECT_GE(reads, 1);
    // At most 12 signals for 1000 new files: the burst must be gathered rather than reported file
    // by file.
    EXPECT_LE(reads, 12) << "re-enumerations for 1,000 files";
    std::printf("1,000 files copied in: %d re-enumerations\n", reads);
}

// The list sets the folder again after each re-read. A change still being
// gathered at that moment used to be dropped, so the last files of a burst
// could stay missing from the list.
TEST(FolderWatch, SettingTheSameFolderAgainKeepsAGatheredChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFolderWatcher watcher;
    // The 50 ms wait below is shorter than both delays and the 700 ms wait longer than both.
    watcher.setDelays(200, 600);
    watcher.setFolder(dir.path());
    QSignalSpy spy(&watcher, &TFolderWatcher::folderChanged);

    struct Case {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a file written by another program",
         [&] { std::thread([&] { writeFile(dir.path() + QStringLiteral("/late.jpg"), "l"); }).join(); }},
        {"a change noted by the list itself", [&] { watcher.noteChange(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spy.clear();
        c.change();
        // Let the watch deliver the change, then set the folder again while
        // it is still being gathered.
        QTest::qWait(50);
        // Setting the same folder again while the change is still being gathered must keep it.
        watcher.setFolder(dir.path());
        EXPECT_TRUE(spy.wait(2000));
        QTest::qWait(700);
        // Exactly one signal: the change is neither dropped nor reported twice because the folder
        // was set again.
        EXPECT_EQ(spy.count(), 1);
    }
}
