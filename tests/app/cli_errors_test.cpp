// The command line's answers to wrong requests and to requests that would
// destroy one of the user's files: a message, a clear exit code, never an
// abort and never a file lost.
#include "app/clirun.h"
#include "common/testutil.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using TCliResult = clirun::TResult;

// Runs the program with no display of any kind.
TCliResult RunWithoutDisplay(const QStringList &args, const QString &dataHome = QString())
{
    // All three variables are removed, so no display and no forced platform plugin are available.
    // A non-empty dataHome points XDG_DATA_HOME at the test's own folder, so user data such as
    // presets is looked up there.
    QProcessEnvironment env = clirun::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return clirun::Run(args, env);
}

// Hashes the whole file with SHA-256. A missing or unreadable file gives an empty array, so a file
// deleted by a run no longer matches its earlier digest.
QByteArray Digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each case must exit 2 with its own message plus the one-line hint, and must not print the full
// usage text.
TEST(CliErrors, UsageErrorsAndWindowRequestsWithoutDisplayExitTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        QStringList args;
        const char *message;
    };
    // The first three cases would open a window: no arguments, a folder with -p, or a project
    // path. Without a display they must fail as usage errors rather than abort.
    const Case cases[] = {
        {"no arguments", {}, "no display"},
        {"folder window", {"-p", dir.path()}, "no display"},
        {"a project", {dir.filePath("album.kvl")}, "no display"},
        {"unknown option", {"--bogus"}, "unknown option --bogus"},
        {"unknown short option", {"-x", dir.path()}, "unknown option -x"},
        {"-p without folder", {"-p"}, "-p needs a folder"},
        {"unknown export option", {"--export", dir.filePath("x.pdf"), "--bogus"}, "unknown option --bogus"},
        {"copies of an export", {"--export", dir.filePath("x.pdf"), "--copies", "2"}, "--copies works with --print"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliResult r = RunWithoutDisplay(c.args);
        // ASSERT stops the whole loop at the first crashing case, so later cases are not reported
        // separately.
        ASSERT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Try 'sheetcrafter --help'."))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("Usage:"))) << r.err.toStdString();
    }
}

// Outputs that are inputs under another name: refused before anything is
// written, and every picture stays as it was.
TEST(CliErrors, OutputThatIsAnInputIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four distinct pictures are created, and two links to a.jpg are added below. One link ends in
    // .jpg and the other in .kvl, so both an export and a project save can be aimed at a picture
    // under another name.
    const QString a = testutil::writeSolidPicture(dir.path(), "a.jpg", 300, 200, Qt::red, "jpg");
    const QString b = testutil::writeSolidPicture(dir.path(), "b.jpg", 200, 300, Qt::blue, "jpg");
    const QString p1 = testutil::writeSolidPicture(dir.path(), "album-01.jpg", 300, 200, Qt::green, "jpg");
    const QString p2 = testutil::writeSolidPicture(dir.path(), "album-02.jpg", 300, 200, Qt::cyan, "jpg");
    ASSERT_FALSE(a.isEmpty() || b.isEmpty() || p1.isEmpty() || p2.isEmpty());
    ASSERT_TRUE(QFile::link(a, dir.filePath("link.jpg")));
    ASSERT_TRUE(QFile::link(a, dir.filePath("link.kvl")));
    const QStringList pictures = {a, b, p1, p2};
    QList<QByteArray> before;
    for (const QString &f : pictures)
        before << Digest(f);
    // With one picture per cell on one page, exporting p1 and p2 to album.jpg would write
    // album-01.jpg and album-02.jpg. Those are the inputs themselves.
    const QStringList onePerPage = {"--set", "Columns=1", "--set", "Rows=1"};

    struct Case {
        const char *name;
        QStringList args;
        const char *named;  // the input the message names
    };
    // Each case's output resolves to an input. The forms are the identical path, a path through
    // "./", a symbolic link, a numbered page name, and a project saved over a link to a picture.
    // The message must name the input concerned.
    const Case cases[] = {
        {"same name", {"--export", a, a, b}, "a.jpg"},
        {"spelled otherwise", {"--export", dir.path() + "/./a.jpg", a, b}, "a.jpg"},
        {"symbolic link", {"--export", dir.filePath("link.jpg"), a, b}, "a.jpg"},
        {"page names", QStringList{"--export", dir.filePath("album.jpg"), p1, p2} + onePerPage, "album-01.jpg"},
        {"project over a picture", {"--save-project", dir.filePath("link.kvl"), a, b}, "a.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliResult r = RunWithoutDisplay(c.args);
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        for (int i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(Digest(pictures[i]), before[i]) << pictures[i].toStdString();
        // Six entries means the four pictures plus the two links, so a refused run left no output
        // or temporary file. The links are counted because the filter does not exclude symbolic
        // links.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 6);
    }
}

// Damaged files we read are named, said to be damaged, and fail the run.
TEST(CliErrors, DamagedProjectOrPresetFileIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = testutil::writeSolidPicture(dir.path(), "a.jpg", 300, 200, Qt::red, "jpg");
    const QString kvl = dir.filePath("album.kvl");
    // The same picture is given three times to make a small project, which the next lines damage.
    TCliResult r = RunWithoutDisplay({"--save-project", kvl, a, a, a});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile project(kvl);
    ASSERT_TRUE(project.open(QIODevice::ReadWrite));
    const QByteArray whole = project.readAll();
    // The last 10 bytes are cut off, so the project file ends early.
    ASSERT_TRUE(project.resize(whole.size() - 10));
    project.close();

    // This path lies under the data home passed below. The 200 bytes of 'x' are not a valid preset
    // file.
    const QString presets = dir.filePath("data/Orvelan/Sheetcrafter/presets.dat");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(presets).absolutePath()));
    QFile p(presets);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(QByteArray(200, 'x'));
    p.close();

    struct Case {
        const char *name;
        QStringList args;
        QString named;
    };
    const Case cases[] = {
        {"cut project", {"--export", dir.filePath("x.pdf"), "--project", kvl}, kvl},
        {"damaged presets", {"--export", dir.filePath("x.pdf"), "--preset", "Any", a}, presets},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same data home, so the preset case reads the damaged file. The
        // project case does not need it.
        r = RunWithoutDisplay(c.args, dir.filePath("data"));
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("damaged"))) << r.err.toStdString();
        // A failed read must also leave no partial PDF behind.
        EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
    }
}

// The project a layout is read from, and files their owner made read-only,
// are never replaced by an output; the message says why.
TEST(CliErrors, ProjectAndReadOnlyTargetsAreNotReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = testutil::writeSolidPicture(dir.path(), "a.jpg", 300, 200, Qt::red, "jpg");
    // A project whose name ends in .pdf, as a file manager's rename may leave it.
    const QString project = dir.filePath("album.pdf");
    // The project is saved under a .kvl name and then renamed. Only its content, not its name,
    // marks it as a project.
    TCliResult r = RunWithoutDisplay({"--save-project", dir.filePath("album.kvl"), a});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(QFile::rename(dir.filePath("album.kvl"), project));
    QStringList readOnly;
    for (const char *name : {"kept.pdf", "kept.png", "kept.kvl"}) {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
        f.close();
        // The files are readable by everyone and writable by no one.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        readOnly << path;
    }
    struct Case {
        const char *name;
        QStringList args;
        QString target;
        const char *why;
    };
    // The first case exports to the very file that --project reads the layout from. The other
    // three cases aim an output at one of the read-only files.
    const Case cases[] = {
        {"export over its project", {"--export", project, "--project", project}, project, "project"},
        {"read-only PDF", {"--export", readOnly[0], a}, readOnly[0], "read-only"},
        {"read-only picture", {"--export", readOnly[1], a}, readOnly[1], "read-only"},
        {"read-only project", {"--save-project", readOnly[2], a}, readOnly[2], "read-only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The digest is taken again before each case. Equality afterwards shows that the target
        // was not touched.
        const QByteArray before = Digest(c.target);
        r = RunWithoutDisplay(c.args);
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.target)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.why))) << r.err.toStdString();
        EXPECT_EQ(Digest(c.target), before);
    }
    // Nothing left behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

// A project without pictures is said to be empty, not that no pictures
// were marked.
TEST(CliErrors, EmptyProjectIsSaidToBeEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kvl = dir.filePath("empty.kvl");
    // Saving a project with no pictures succeeds. Only exporting from it must fail.
    TCliResult r = RunWithoutDisplay({"--save-project", kvl});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = RunWithoutDisplay({"--export", dir.filePath("x.pdf"), "--project", kvl});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("the project is empty"))) << r.err.toStdString();
    // The message must not be the generic one about marked pictures, which an export with no
    // inputs gives.
    EXPECT_FALSE(r.err.contains(QLatin1String("marked"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

// A metafile whose records address objects it never made: the metafile
// library complains on the standard error by itself.
QByteArray MetafileOutOfRange()
{
    // Builds a complete metafile in memory: a fixed header, then records whose last one selects an
    // object index that was never created.
    QByteArray body;
    // Each record starts with a 32-bit size in 16-bit words. That size counts its own 6-byte head
    // (3 words) and one word per parameter, and is followed by the 16-bit function and the
    // little-endian parameters. For example, {0, 0} gives a size of 5 words, or 10 bytes.
    auto record = [&body](quint16 function, const QList<qint16> &params) {
        QByteArray r(6, '\0');
        qToLittleEndian<quint32>(quint32(3 + params.size()), r.data());
        qToLittleEndian<quint16>(function, r.data() + 4);
        for (const qint16 p : params) {
            char le[2];
            qToLittleEndian<qint16>(p, le);
            r.append(le, 2);
        }
        body += r;
    };
    record(0x020B, {0, 0});                // window origin
    record(0x020C, {100, 100});            // window extent
    record(0x02FA, {0, 1, 0, 0xFF, 0});    // a pen, with no room for objects
    record(0x012D, {5});                   // select an object that is not there
    // A function of 0 with no parameters ends the list of records.
    record(0x0000, {});
    // The 40 bytes are a 22-byte part followed by an 18-byte part starting at offset 22.
    QByteArray head(22 + 18, '\0');
    qToLittleEndian<quint32>(0x9AC6CDD7u, head.data());
    qToLittleEndian<qint16>(100, head.data() + 10);
    qToLittleEndian<qint16>(100, head.data() + 12);
    qToLittleEndian<quint16>(1440, head.data() + 14);
    // The check value is the XOR of the first ten 16-bit words, bytes 0 to 19. It is stored at
    // offset 20, so it is computed only after the fields at offsets 0 to 15 are written.
    quint16 check = 0;
    for (int i = 0; i < 10; ++i)
        check ^= qFromLittleEndian<quint16>(head.constData() + 2 * i);
    qToLittleEndian<quint16>(check, head.data() + 20);
    qToLittleEndian<quint16>(1, head.data() + 22);
    qToLittleEndian<quint16>(9, head.data() + 24);
    qToLittleEndian<quint16>(0x0300, head.data() + 26);
    // The total size is given in 16-bit words and covers the 18-byte part plus all records. Every
    // record is a whole number of words, so dividing by 2 loses nothing.
    qToLittleEndian<quint32>(quint32((18 + body.size()) / 2), head.data() + 28);
    qToLittleEndian<quint32>(8, head.data() + 34);
    return head + body;
}

// What the picture libraries print by themselves reaches the terminal only
// with --verbose; our own warning names the file either way.
TEST(CliErrors, LibraryChatterOnlyWithVerbose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = testutil::writeSolidPicture(dir.path(), "a.jpg", 300, 200, Qt::red, "jpg");
    const QString wmf = dir.filePath("lost.wmf");
    {
        QFile f(wmf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MetafileOutOfRange());
    }
    // The same export runs twice. In both runs the bad metafile only draws a warning naming it,
    // and the run still succeeds. The library's own message must appear exactly when --verbose is
    // given.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "plain");
        QStringList args = {"--export", dir.filePath("x.pdf"), wmf, a};
        if (verbose)
            args << "--verbose";
        const TCliResult r = RunWithoutDisplay(args);
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("warning: ") + wmf)) << r.err.toStdString();
        // Comparing the bool with verbose checks both that the text is present with --verbose and
        // absent without it.
        EXPECT_EQ(r.err.contains(QLatin1String("Object out of range")), verbose) << r.err.toStdString();
    }
}

}  // namespace
