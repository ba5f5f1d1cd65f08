// The command line with its loadable modules missing: the pictures and jobs
// that need one fail with a message naming it; everything else works.
#include "app/clirun.h"
#include "common/testutil.h"
#include "output/imagewriter.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

clirun::TResult RunWithModulesIn(const QString &moduleFolder, const QStringList &args)
{
    QProcessEnvironment env = clirun::EnvironmentWithout({"DISPLAY"});
    env.insert(QStringLiteral("SHEETCRAFTER_MODULE_DIR"), moduleFolder);
    return clirun::Run(args, env);
}

}  // namespace

TEST(CliModules, MissingModuleFailsOnlyWhatNeedsIt)
{
    QTemporaryDir in, out, none;
    ASSERT_TRUE(in.isValid() && out.isValid() && none.isValid());
    const QString jpg = testutil::writeSolidPicture(in.path(), "a.jpg", 320, 240, QColor(200, 40, 40), "jpg");
    ASSERT_FALSE(jpg.isEmpty());
    // A JPEG 2000 picture, made here where the modules are at hand.
    QImage page(320, 240, QImage::Format_RGB888);
    page.fill(QColor(40, 40, 200));
    QByteArray jp2;
    QString error;
    ASSERT_TRUE(EncodeImage(page, TImageFileFormat::Jp2, 96, jp2, error)) << error.toStdString();
    const QString jp2Path = QDir(in.path()).filePath("b.jp2");
    {
        QFile f(jp2Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jp2);
    }

    struct TCase {
        const char *output;
        QStringList pictures;
        int exitCode;
        QString message;  // in the error output; empty: none
    };
    const TCase cases[] = {
        // Pictures that need no module go out; the one that does is named.
        {"sheet.png", {jpg, jp2Path}, 0,
         QStringLiteral("warning: %1: the JPEG 2000 module is missing (sc_jp2.so); left empty").arg(jp2Path)},
        {"sheet.jpg", {jpg}, 0, QString()},
        {"sheet.pdf", {jpg}, 1, QStringLiteral("the PDF module is missing (sc_qpdf.so)")},
        {"sheet.gif", {jpg}, 1, QStringLiteral("the ImageMagick module is missing (sc_magick.so)")},
        {"sheet.j2k", {jpg}, 1, QStringLiteral("the JPEG 2000 module is missing (sc_jp2.so)")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.output);
        const QString target = QDir(out.path()).filePath(QLatin1String(c.output));
        const clirun::TResult r = RunWithModulesIn(none.path(), QStringList{"--quiet", "--export", target} + c.pictures);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.message.isEmpty())
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A failed job leaves nothing behind.
        EXPECT_EQ(QFile::exists(target), c.exitCode == 0);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), c.exitCode == 0 ? 1 : 0);
        QFile::remove(target);
    }
}
