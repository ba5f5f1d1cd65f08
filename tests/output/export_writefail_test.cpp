// An export whose writes fail at any step keeps the files it would have
// replaced and leaves nothing else behind.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/pageloop.h"
#include "platform/safefile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

namespace {

QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ExportWriteFailure, OldOutputStaysAndNoTemporaryIsLeft)
{
    QTemporaryDir in, out;
    ASSERT_TRUE(in.isValid() && out.isValid());
    TAppState app;
    for (int i = 0; i < 3; ++i)
        app.pictures.Add(testutil::writeSolidPicture(in.path(), QStringLiteral("p%1.jpg").arg(i), 120, 90,
                                                     QColor::fromHsv(i * 100, 200, 200), "jpg"));
    app.output.OutImageWidth = 300;
    app.output.OutImageHeight = 400;

    struct Step {
        const char *name;
        TSafeFileStep step;
        int err;
    };
    const Step steps[] = {
        {"open", TSafeFileStep::Open, EACCES},
        {"write", TSafeFileStep::Write, ENOSPC},
        {"flush", TSafeFileStep::Flush, EIO},
        {"commit", TSafeFileStep::Commit, EXDEV},
    };
    for (const char *name : {"sheet.pdf", "sheet.png"}) {
        const QString target = out.filePath(QLatin1String(name));
        const bool pdf = target.endsWith(".pdf");
        ASSERT_TRUE(PrepareOutputLayout(app, pdf ? aoPdf : aoImage).OutputsEnabled);
        TExportJob job;
        job.kind = pdf ? okPdf : okImage;
        job.outputPath = target;
        TExportResult res = ExportLayout(app, job);
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        const QByteArray before = Content(target);
        const QStringList filesBefore = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        app.pictures.Add(QString());  // the next export would differ
        for (const Step &s : steps) {
            SCOPED_TRACE(std::string(name) + ": " + s.name);
            ASSERT_TRUE(PrepareOutputLayout(app, pdf ? aoPdf : aoImage).OutputsEnabled);
            InjectSafeFileFailure(s.step, s.err);
            res = ExportLayout(app, job);
            InjectSafeFileFailure(TSafeFileStep::None, 0);
            EXPECT_FALSE(res.ok);
            EXPECT_TRUE(res.error.contains(target)) << res.error.toStdString();
            EXPECT_TRUE(res.error.contains(QString::fromLocal8Bit(std::strerror(s.err))))
                << res.error.toStdString();
            EXPECT_EQ(Content(target), before);
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        }
    }
}

}  // namespace
