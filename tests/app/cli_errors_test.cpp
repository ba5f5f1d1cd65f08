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
#include <gtest/gtest.h>

namespace {

using TCliResult = clirun::TResult;

// Runs the program with no display of any kind.
TCliResult RunWithoutDisplay(const QStringList &args, const QString &dataHome = QString())
{
    QProcessEnvironment env = clirun::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return clirun::Run(args, env);
}

QByteArray Digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(CliErrors, UsageErrorsAndWindowRequestsWithoutDisplayExitTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        QStringList args;
        const char *message;
    };
    const Case cases[] = {
        {"no arguments", {}, "no display"},
        {"folder window", {"-p", dir.path()}, "no display"},
        {"a project", {dir.filePath("album.kvl")}, "no display"},
        {"unknown option", {"--bogus"}, "unknown option --bogus"},
        {"unknown short option", {"-x", dir.path()}, "unknown option -x"},
        {"-p without folder", {"-p"}, "-p needs a folder"},
        {"unknown export option", {"--export", dir.filePath("x.pdf"), "--bogus"}, "unknown option --bogus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliResult r = RunWithoutDisplay(c.args);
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
    const QStringList onePerPage = {"--set", "Columns=1", "--set", "Rows=1"};

    struct Case {
        const char *name;
        QStringList args;
        const char *named;  // the input the message names
    };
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
    TCliResult r = RunWithoutDisplay({"--save-project", kvl, a, a, a});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile project(kvl);
    ASSERT_TRUE(project.open(QIODevice::ReadWrite));
    const QByteArray whole = project.readAll();
    ASSERT_TRUE(project.resize(whole.size() - 10));
    project.close();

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
        r = RunWithoutDisplay(c.args, dir.filePath("data"));
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("damaged"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
    }
}

}  // namespace
