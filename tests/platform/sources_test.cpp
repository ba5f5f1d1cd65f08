// Pictures inside zip archives and at web addresses, used through local
// copies in the private cache: what is offered, what is refused, and that
// copies are made once and kept for a day.
#include "common/httpsserver.h"
#include "common/testutil.h"
#include "common/testzip.h"
#include "platform/archive.h"
#include "platform/folderscan.h"
#include "platform/picturedecode.h"
#include "platform/sourcecache.h"
#include "platform/sourceresolve.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using testutil::TZipMember;

// Returns the contents as hex text, so a failed comparison prints readable bytes. A file that
// cannot be opened gives an empty string, which differs from any non-empty expected content.
QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// Collects every file under dir, including hidden ones and those in subfolders. Sorting makes two
// snapshots comparable regardless of iteration order.
QStringList FilesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Each test gets a fresh temporary folder with its own cache inside. The archive mixes plain
// members with an empty file, a parent-relative name, an absolute name and a symlink.
class Sources : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache = tmp.filePath("cache/sheetcrafter/sources");
        SetSourceCacheFolder(cache);
        zip = tmp.filePath("album.zip");
        jpeg = testutil::PictureBytes("jpg");
        png = testutil::PictureBytes("png", 30, 20);
        ASSERT_TRUE(testutil::WriteZip(
            zip, {{TZipMember::Folder, "photos/", {}, {}},
                  {TZipMember::File, "photos/2024/a.jpg", jpeg, {}},
                  {TZipMember::File, "photos/b.png", png, {}},
                  {TZipMember::File, "top.jpg", jpeg, {}},
                  {TZipMember::File, "empty.jpg", {}, {}},
                  {TZipMember::File, "../evil.jpg", jpeg, {}},
                  {TZipMember::File, "/abs.jpg", jpeg, {}},
                  {TZipMember::Symlink, "link.jpg", {}, "/etc/passwd"}}));
    }
    void TearDown() override
    {
        // Clears the cache folder and the user-interface thread, so no later test inherits this
        // fixture's settings.
        SetSourceCacheFolder(QString());
        SetUserInterfaceThread(nullptr);
    }
    // Resolves on a thread of its own, as the program's workers do (a
    // future waited for may run its task on the waiting thread).
    QString Resolve(const QString &path, QString *error = nullptr)
    {
        QString local;
        std::thread worker([&] { local = ResolvePathToLocalFile(path, error); });
        // Joined before returning, so `local` and `*error`, captured by reference, are fully
        // written before they are read.
        worker.join();
        return local;
    }

    QTemporaryDir tmp;
    QString cache, zip;
    QByteArray jpeg, png;
};

// The listings show the archive's unsafe members never appear, while "empty.jpg" does. Folder
// "2024" is listed even though only the member path "photos/2024/a.jpg" implies it.
TEST_F(Sources, ArchiveIsListedLikeAFolderWithOnlyPlainMembers)
{
    struct Case {
        const char *folder;
        QStringList names;
        QList<bool> dirs;
    };
    const Case cases[] = {
        {"", {"photos", "empty.jpg", "top.jpg"}, {true, false, false}},
        {"/photos", {"2024", "b.png"}, {true, false}},
        {"/photos/2024", {"a.jpg"}, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        QList<TFolderEntry> entries;
        QString error;
        ASSERT_TRUE(TFolderScanner::ReadFolder(zip + c.folder, 0, entries, &error)) << error.toStdString();
        QStringList names;
        QList<bool> dirs;
        for (const TFolderEntry &e : entries) {
            names << e.name;
            dirs << e.isDir;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(dirs, c.dirs);
    }
    QList<TFolderEntry> entries;
    EXPECT_FALSE(TFolderScanner::ReadFolder(zip + "/nothing", 0, entries));
    EXPECT_TRUE(TFolderScanner::IsBrowsableFolder(zip + "/photos"));
    EXPECT_FALSE(TFolderScanner::IsBrowsableFolder(zip + "/top.jpg"));

    // In its own folder the archive is a folder, also for the folder tree.
    for (int flags : {0, int(sfFoldersOnly)}) {
        ASSERT_TRUE(TFolderScanner::ReadFolder(tmp.path(), flags, entries));
        auto it = std::find_if(entries.begin(), entries.end(), [](const TFolderEntry &e) { return e.name == "album.zip"; });
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(it->isDir);
        EXPECT_TRUE(it->isArchive);
    }
}

TEST_F(Sources, MemberIsCopiedOnceIntoThePrivateCache)
{
    const QString member = zip + "/photos/2024/a.jpg";
    EXPECT_EQ(SourceKindOf(member), srcArchiveMember);
    QString error;
    const QString copy = Resolve(member, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), cache);
    EXPECT_TRUE(copy.endsWith(".jpg"));
    EXPECT_FALSE(copy.contains("a.jpg"));  // hashed, not the member's name
    EXPECT_EQ(ReadAll(copy), QString::fromLatin1(jpeg.toHex()));
    // The cache folder must be private to the user (0700) and the copy readable only by the user
    // (0600).
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cache).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Within the day the copy is used as it is, not extracted again.
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    EXPECT_EQ(Resolve(member), copy);
    EXPECT_EQ(ReadAll(copy), QString::fromLatin1(QByteArray("kept").toHex()));

    // An empty copy counts as missing, and so does one older than a day.
    QFile(copy).resize(0);
    EXPECT_EQ(Resolve(member), copy);
    EXPECT_EQ(ReadAll(copy), QString::fromLatin1(jpeg.toHex()));
    // The modification time is set 25 hours back, just past the one-day limit. LookUpSourceCopy
    // with an unknown key returns nothing, and the purge removes exactly this one stale copy.
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600), QFileDevice::FileModificationTime);
    old.close();
    EXPECT_TRUE(LookUpSourceCopy("whatever", ".jpg").isEmpty());
    EXPECT_EQ(PurgeSourceCache(), 1);
    EXPECT_FALSE(QFile::exists(copy));
    // Resolving again recreates the copy at the same path, so its name depends only on the member.
    // The fresh copy then survives a second purge, which removes nothing.
    EXPECT_EQ(Resolve(member), copy);
    EXPECT_EQ(PurgeSourceCache(), 0);

    // The picture decodes through its archive path.
    EXPECT_FALSE(LoadPictureBitmap(zip + "/photos/b.png", 0, 0, 0xFFFFFF).bitmap.isNull());
    EXPECT_EQ(ReadPictureParams(zip + "/photos/b.png").width, 30);
}

// Each unsafe member is tried twice: directly through ExtractArchiveMember, whose error text is
// checked, and through an archive path resolved on a worker.
TEST_F(Sources, UnsafeMembersAreNeverExtracted)
{
    const QStringList before = FilesBelow(tmp.path());
    struct Case {
        const char *member;
        const char *says;
    };
    const Case cases[] = {
        {"../evil.jpg", "not a safe name"},
        {"/abs.jpg", "not a safe name"},
        {"link.jpg", "a link"},
        {"empty.jpg", "is empty"},
        {"photos", "a folder"},
        {"missing.jpg", "not in the archive"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        QString error;
        EXPECT_FALSE(ExtractArchiveMember(zip, c.member, tmp.filePath("out.jpg"), &error));
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        // Through a path the member is out of reach: the path is cleaned
        // to one outside the archive, or names nothing the archive offers.
        const QString resolved = Resolve(zip + "/" + c.member, &error);
        EXPECT_TRUE(resolved.isEmpty() || !QFile::exists(resolved)) << resolved.toStdString();
    }
    // Nothing was written anywhere, inside the cache or beside the archive.
    QStringList after = FilesBelow(tmp.path());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFile::exists(tmp.filePath("evil.jpg")));
    EXPECT_FALSE(QFile::exists("/abs.jpg"));
}

TEST_F(Sources, ZipBombIsRefusedWhole)
{
    const QString bomb = tmp.filePath("bomb.zip");
    ASSERT_TRUE(testutil::WriteZip(bomb, {{TZipMember::File, "small.jpg", jpeg, {}},
                                          {TZipMember::File, "zeros.jpg", QByteArray(30 << 20, '\0'), {}}}));
    // Checks that the archive really compresses 30 MiB of zeros beyond the allowed expansion
    // ratio. The whole archive is refused, so even the harmless "small.jpg" is neither listed nor
    // copied, and the cache stays empty.
    ASSERT_LT(QFileInfo(bomb).size() * kMaxArchiveExpansion, 30 << 20);
    QList<TFolderEntry> entries;
    QString error;
    EXPECT_FALSE(TFolderScanner::ReadFolder(bomb, 0, entries, &error));
    EXPECT_TRUE(error.contains("more than 20 times its own size")) << error.toStdString();
    for (const char *member : {"/small.jpg", "/zeros.jpg"}) {
        error.clear();
        EXPECT_TRUE(Resolve(bomb + member, &error).isEmpty());
        EXPECT_TRUE(error.contains("20 times")) << error.toStdString();
    }
    EXPECT_TRUE(FilesBelow(cache).isEmpty());
}

// With the current thread marked as the user-interface thread, resolving only looks the cache up.
// A member not yet copied fails without writing anything. Once a worker has made the copy, the
// same call on this thread finds it.
TEST_F(Sources, WindowThreadOnlyLooksTheCacheUp)
{
    const QString member = zip + "/top.jpg";
    SetUserInterfaceThread(QThread::currentThread());
    QString error;
    EXPECT_TRUE(ResolvePathToLocalFile(member, &error).isEmpty());
    EXPECT_TRUE(error.contains("not been copied yet")) << error.toStdString();
    EXPECT_TRUE(FilesBelow(tmp.filePath("cache")).isEmpty());
    const QString copy = Resolve(member);  // a worker makes the copy
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(ResolvePathToLocalFile(member), copy);
}

TEST_F(Sources, PlainPathsAndOtherAddresses)
{
    struct Case {
        QString path;
        TSourceKind kind;
        QString resolved;
        const char *says;
    };
    const QString plain = tmp.filePath("plain.jpg");
    // A path through a missing archive stays a plain local path. The scheme is matched regardless
    // of case ("FTP"). For the unreachable web address the expected result is empty, and an empty
    // `says` matches any error text.
    const Case cases[] = {
        {plain, srcLocal, plain, ""},  // a plain path stays, whether it exists or not
        {tmp.path(), srcLocal, tmp.path(), ""},
        {zip, srcLocal, zip, ""},
        {"/no/such.zip/a.jpg", srcLocal, "/no/such.zip/a.jpg", ""},
        {"FTP://example.org/a.jpg", srcFtp, "", "FTP addresses are not supported"},
        {"smb://server/a.jpg", srcOtherScheme, "", "not supported"},
        {"https://127.0.0.1:1/a.jpg", srcWeb, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SourceKindOf(c.path), c.kind);
        QString error;
        EXPECT_EQ(Resolve(c.path, &error), c.resolved);
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
}

// The test is skipped when the HTTPS server cannot start. "/pics/none.png" has no answer set up,
// and together with the empty body and the 500 status it must fail with an error.
TEST_F(Sources, WebPictureIsFetchedIntoTheCache)
{
    testutil::THttpsServer server;
    QString why;
    if (!server.Start(&why))
        GTEST_SKIP() << why.toStdString();
    server.TrustByDefault();
    server.Answer("/pics/web.png", {200, png, 0, 0, false});
    server.Answer("/pics/empty.png", {200, {}, 0, 0, false});
    server.Answer("/pics/broken.png", {500, png, 0, 0, false});

    const QString url = server.Url("/pics/web.png").toString();
    QString error;
    const QString copy = Resolve(url, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), cache);
    EXPECT_EQ(ReadAll(copy), QString::fromLatin1(png.toHex()));
    const qsizetype asked = server.Requests().size();
    EXPECT_EQ(Resolve(url), copy);
    EXPECT_EQ(server.Requests().size(), asked);  // the copy serves within the day

    for (const char *path : {"/pics/empty.png", "/pics/broken.png", "/pics/none.png"}) {
        SCOPED_TRACE(path);
        error.clear();
        EXPECT_TRUE(Resolve(server.Url(path).toString(), &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    // After all the failed fetches, the cache still holds only the one good copy, so a failed
    // fetch leaves no file behind.
    EXPECT_EQ(FilesBelow(cache), QStringList{copy});
}

}  // namespace
