// File names are bytes: a picture whose name is not valid UTF-8 is found in
// a folder and as an argument, decoded and laid out.
#include "common/testutil.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(CliNames, LatinOneNamedPictureIsLaidOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("in")));
    // "café.png" with the é as the single Latin-1 byte E9.
    const QByteArray raw = QFile::encodeName(dir.filePath("in")) + "/caf\xe9.png";
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString staged = dir.filePath("staged.png");
    ASSERT_TRUE(red.save(staged));
    ASSERT_EQ(::rename(QFile::encodeName(staged).constData(), raw.constData()), 0);
    // QDir cannot name this file, so the temporary folder could not remove it.
    struct Unlink {
        QByteArray path;
        ~Unlink() { ::unlink(path.constData()); }
    } unlinkLater{raw};

    struct Case {
        const char *name;
        QByteArray input;
    };
    const Case cases[] = {
        {"in a folder", QFile::encodeName(dir.filePath("in"))},
        {"as an argument", raw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath("sheet.png");
        QFile::remove(out);
        // The name goes to the program as bytes, which a shell passes on as
        // they are.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QString octal;
        for (const char ch : c.input)
            octal += QStringLiteral("\\%1").arg(uint(uchar(ch)), 3, 8, QLatin1Char('0'));
        env.insert("SC_INPUT", octal);
        p.setProcessEnvironment(env);
        p.start("/bin/sh", {"-c", "exec \"$0\" --export \"$1\" --image-size 300x300 --set PageMode=0 "
                                  "\"$(printf \"$SC_INPUT\")\"",
                            SC_BINARY_DIR "/sheetcrafter", out});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).startsWith("1 pictures")) << err.toStdString();
        const QImage sheet(out);
        ASSERT_FALSE(sheet.isNull());
        EXPECT_EQ(sheet.pixelColor(sheet.width() / 2, sheet.height() / 2), QColor(Qt::red));
    }
}

// Runs the program with arguments given as bytes, as a shell passes them.
struct TRawRun {
    int exitCode = -1;
    QByteArray out, err;
};
TRawRun RunRaw(const QList<QByteArray> &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString script = QStringLiteral("exec \"$0\"");
    for (int i = 0; i < args.size(); ++i) {
        QString octal;
        for (const char ch : args[i])
            octal += QStringLiteral("\\%1").arg(uint(uchar(ch)), 3, 8, QLatin1Char('0'));
        env.insert(QStringLiteral("SC_ARG%1").arg(i), octal);
        script += QStringLiteral(" \"$(printf \"$SC_ARG%1\")\"").arg(i);
    }
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", script, SC_BINARY_DIR "/sheetcrafter"});
    TRawRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool ExistsRaw(const QByteArray &path)
{
    return ::access(path.constData(), F_OK) == 0;
}

// A project keeps such a picture under its own bytes and finds it again;
// messages name the user's file, and a new output gets the bytes given.
TEST(CliNames, LatinOneNamesSurviveProjectsMessagesAndOutputs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("in")));
    const QByteArray folder = QFile::encodeName(dir.filePath("in"));
    const QByteArray good = folder + "/caf\xe9.png";
    const QByteArray bad = folder + "/d\xe9j\xe0.jpg";
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("staged.png")));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("staged.png")).constData(), good.constData()), 0);
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "no picture", 10), 10);
    ::close(fd);
    const QByteArray newPdf = QFile::encodeName(dir.path()) + "/s\xe9rie.pdf";
    struct Unlink {
        QList<QByteArray> paths;
        ~Unlink()
        {
            for (const QByteArray &p : paths)
                ::unlink(p.constData());
        }
    } unlinkLater{{good, bad, newPdf}};

    const QByteArray kvl = QFile::encodeName(dir.filePath("album.kvl"));
    TRawRun r = RunRaw({"--save-project", kvl, good});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QFile project(dir.filePath("album.kvl"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray stored = project.readAll();
    EXPECT_TRUE(stored.contains("caf\xe9.png"));
    EXPECT_FALSE(stored.contains("sheetcrafter-names"));

    r = RunRaw({"--export", QFile::encodeName(dir.filePath("again.png")), "--project", kvl});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("1 pictures")) << r.out.constData() << r.err.constData();
    EXPECT_FALSE(r.err.contains("not found")) << r.err.constData();

    // A new output under a name that is not text, with a picture that
    // cannot be read: the warning names it by its bytes.
    r = RunRaw({"--export", newPdf, bad, good});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains(bad)) << r.err.constData();
    EXPECT_TRUE(r.out.contains(newPdf)) << r.out.constData();
    EXPECT_FALSE((r.err + r.out).contains("sheetcrafter-names")) << r.err.constData();
    EXPECT_TRUE(ExistsRaw(newPdf));
}

}  // namespace
