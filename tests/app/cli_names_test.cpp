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

}  // namespace
