// An export whose writes fail at any step, or that meets a full disk, keeps
// the files it would have replaced, leaves nothing else behind and says what
// the system said.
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
#include <iostream>
#include <sys/mount.h>

namespace {

// Checks that exports which fail while writing leave the disk as they found it. Content reads a
// file so before and after can be compared, and TSmallDisk mounts a one-megabyte tmpfs in a
// temporary folder so that a real full disk can be produced. The first test runs, for PDF and PNG,
// a successful export followed by a failing one: either a failure injected at one safe-file step,
// or a disk filled between the two exports. The second test seeds hidden .part files and checks
// which of them one export removes.
QByteArray Content(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so it never compares equal to a file that exists but is
    // empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A small file system of its own, filled up on request; unmounted at the
// end.
class TSmallDisk {
public:
    TSmallDisk()
    {
        if (!m_dir.isValid())
            return;
        // Mounting usually needs privileges; on failure the errno text is kept so the test can say
        // why it skipped the full-disk case.
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=1m") == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TSmallDisk()
    {
        // The body runs before m_dir is destroyed, so the mount is detached before the temporary
        // folder is removed.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    const QString &Why() const { return m_why; }
    QString Path() const { return m_dir.path(); }
    // Takes every free byte.
    bool Fill()
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        // Blocks of 4096 bytes are written until a write comes up short or a flush fails; both
        // mean the disk is full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Returns true whenever the filler file opened, since ending on a failed write is the
        // expected outcome; the filler stays on the disk.
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

TEST(ExportWriteFailure, OldOutputStaysAndNoTemporaryIsLeft)
{
    QTemporaryDir in;
    ASSERT_TRUE(in.isValid());
    QStringList pictures;
    for (int i = 0; i < 3; ++i)
        pictures << testutil::writeSolidPicture(in.path(), QStringLiteral("p%1.jpg").arg(i), 120, 90,
                                                QColor::fromHsv(i * 100, 200, 200), "jpg");

    struct Step {
        const char *name;
        TSafeFileStep step;  // None: a real full disk
        int err;
    };
    const Step steps[] = {
        {"open", TSafeFileStep::Open, EACCES},
        {"write", TSafeFileStep::Write, ENOSPC},
        {"flush", TSafeFileStep::Flush, EIO},
        {"commit", TSafeFileStep::Commit, EXDEV},
        {"full disk", TSafeFileStep::None, ENOSPC},
    };
    for (const char *name : {"sheet.pdf", "sheet.png"}) {
        const bool pdf = QByteArray(name).endsWith(".pdf");
        for (const Step &s : steps) {
            SCOPED_TRACE(std::string(name) + ": " + s.name);
            const bool fullDisk = s.step == TSafeFileStep::None;
            QTemporaryDir plain;
            TSmallDisk disk;
            // Only the full-disk case needs the mount; the injected cases write to an ordinary
            // temporary folder.
            if (fullDisk && !disk.Mounted()) {
                std::cerr << "full disk not tried: cannot mount a small file system here: "
                          << disk.Why().toStdString() << "\n";
                continue;
            }
            const QString out = fullDisk ? disk.Path() : plain.path();
            const QString target = QDir(out).filePath(QLatin1String(name));
            TAppState layout;
            for (const QString &p : pictures)
                layout.pictures.Add(p);
            layout.output.OutImageWidth = 300;
            layout.output.OutImageHeight = 400;
            ASSERT_TRUE(PrepareOutputLayout(layout, pdf ? aoPdf : aoImage).OutputsEnabled);
            TExportJob job;
            job.kind = pdf ? okPdf : okImage;
            job.outputPath = target;
            TExportResult res = ExportLayout(layout, job);
            ASSERT_TRUE(res.ok) << res.error.toStdString();
            // The first export must succeed, so that there is an older file whose bytes the
            // failing export must keep.
            const QByteArray before = Content(target);
            if (fullDisk) {
                ASSERT_TRUE(disk.Fill());
            }
            // Taken after Fill, so the filler file counts as already present and is not reported
            // as a leftover.
            const QStringList filesBefore = QDir(out).entryList(QDir::Files | QDir::Hidden);

            layout.pictures.Add(QString());  // the next export would differ
            ASSERT_TRUE(PrepareOutputLayout(layout, pdf ? aoPdf : aoImage).OutputsEnabled);
            // The injection is cleared right after the export so that neither the next step nor
            // any later test inherits it.
            InjectSafeFileFailure(s.step, s.err);
            res = ExportLayout(layout, job);
            InjectSafeFileFailure(TSafeFileStep::None, 0);
            EXPECT_FALSE(res.ok);
            // The message must carry both the target path and the system's own text for the errno;
            // for the full disk this is ENOSPC.
            EXPECT_TRUE(res.error.contains(target)) << res.error.toStdString();
            EXPECT_TRUE(res.error.contains(QString::fromLocal8Bit(std::strerror(s.err))))
                << res.error.toStdString();
            EXPECT_EQ(Content(target), before);
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), filesBefore);
        }
    }
}

// What a killed export of more pages left behind goes with the next export
// to the same name, even one of fewer pages; others' files stay.
TEST(ExportWriteFailure, StalePageTemporariesOfAnyNumberAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&](const char *name, bool old) {
        EXPECT_TRUE(testutil::writeFile(dir.filePath(QLatin1String(name)), "half a page", old));
    };
    // Stale temporaries are named dot, output base, dash, page number, extension, a random tag and
    // .part.
    for (const char *page : {".album-01.png.Ab12Cd.part", ".album-04.png.Ef34Gh.part", ".album-06.png.Ij56Kl.part"})
        make(page, true);
    make(".album-05.png.Nw78Op.part", false);   // younger than this run
    make(".other-03.png.Qr90St.part", true);    // another output
    make(".album-x.png.Uv12Wx.part", true);     // no page of ours

    TAppState layout;
    for (int i = 0; i < 2; ++i)
        layout.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("p%1.jpg").arg(i), 80, 60,
                                                        Qt::red, "jpg"));
    layout.settings.Columns = 1;
    layout.settings.Rows = 1;
    layout.output.OutImageWidth = 200;
    layout.output.OutImageHeight = 300;
    ASSERT_TRUE(PrepareOutputLayout(layout, aoImage).OutputsEnabled);
    TExportJob job;
    job.kind = okImage;
    job.outputPath = dir.filePath("album.png");
    // This export writes only two pages, yet the stale temporaries of pages 04 and 06 must also
    // go.
    const TExportResult res = ExportLayout(layout, job);
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(res.files.size(), 2);
    // What remains is the temporary not marked old, the one with no page number and the one of
    // another output.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden),
              QStringList({".album-05.png.Nw78Op.part", ".album-x.png.Uv12Wx.part", ".other-03.png.Qr90St.part"}));
}

}  // namespace
