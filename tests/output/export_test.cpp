// The page loop of the file outputs, run in-process.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "engine/pagerender.h"
#include "output/imagewriter.h"
#include "output/pageloop.h"
#include "output/pdfjpeg.h"
#include <QColorSpace>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <unistd.h>

namespace {

// A picture whose content shows where it went: a gradient per colour, so a
// picture drawn in another cell, turned or cut differently is noticed.
QString WriteGradient(const QString &dir, const QString &name, QColor a, QColor b, int w = 300,
                      int h = 200)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.end();
    const QString path = QDir(dir).filePath(name);
    return img.save(path, "png") ? path : QString();
}

QStringList LeftOvers(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

// A 2 x 2 grid with captions over `count` pictures, for image output.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_in.isValid() && m_out.isValid());
        static const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 0; i < 6; ++i) {
            const QString f = WriteGradient(m_in.path(), QStringLiteral("p%1.png").arg(i), colors[i],
                                            Qt::black, i % 2 ? 200 : 300, i % 2 ? 300 : 200);
            ASSERT_FALSE(f.isEmpty());
            app.pictures.Add(f);
        }
        app.settings.Columns = 2;
        app.settings.Rows = 2;
        app.output.OutImageWidth = 400;
        app.output.OutImageHeight = 560;
        app.output.OutImageDpi = 100;
    }

    TLayoutStatus Prepare(TActiveOutput which = aoImage) { return PrepareOutputLayout(app, which); }
    QString Out(const QString &name) const { return QDir(m_out.path()).filePath(name); }

    TAppState app;
    QTemporaryDir m_in, m_out;
};

// The export decodes the pictures of coming pages on the thread pool; the
// pages must equal a plain serial render, page for page.
TEST_F(ExportFixture, ParallelDecodingDrawsWhatASerialRenderDraws)
{
    ASSERT_TRUE(Prepare().OutputsEnabled);
    ASSERT_EQ(app.state.LastPage, 1);
    int lastDone = -1, lastTotal = -1;
    TExportJob job;
    job.kind = okImage;
    job.outputPath = Out(QStringLiteral("page.png"));
    job.progress = [&](int done, int total) {
        lastDone = done;
        lastTotal = total;
    };
    const TExportResult res = ExportLayout(app, job);
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(res.files, QStringList({Out("page-01.png"), Out("page-02.png")}));
    EXPECT_EQ(lastTotal, 6);
    EXPECT_EQ(lastDone, 6);

    for (int page = 0; page < 2; ++page) {
        QImage serial(app.metrics.devTotalWidth, app.metrics.devTotalHeight, QImage::Format_RGB32);
        serial.setDotsPerMeterX(3937);
        serial.setDotsPerMeterY(3937);
        serial.fill(Qt::white);
        {
            QPainter p(&serial);
            DrawPage(p, DeviceMarginRect(app.metrics, app.settings), page, nullptr, clWhite, okImage, app);
        }
        QImage written(res.files[page]);
        ASSERT_FALSE(written.isNull());
        written.setColorSpace(QColorSpace());  // the file declares sRGB; the pixels are compared
        EXPECT_EQ(written.size(), QSize(400, 560));
        EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == serial) << "page " << page + 1;
    }
    EXPECT_EQ(LeftOvers(m_out.path()).size(), 2);
}

// Nothing may remain under an output's name when an export fails or is
// stopped, and files it would have replaced stay as they were.
TEST_F(ExportFixture, FailedOrCancelledExportLeavesNothingBehind)
{
    ASSERT_TRUE(Prepare().OutputsEnabled);
    QFile old(Out("page-01.gif"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier export");
    old.close();

    struct Case {
        const char *name;
        QString output;
        int width;  // image width; beyond what the GIF encoder takes makes page 1 fail
        bool cancelAfterFirstCell;
    };
    const Case cases[] = {
        {"missing folder", Out("no/such/folder/page.png"), 400, false},
        {"encoder refuses the page", Out("page.gif"), 17000, false},
        {"cancelled during page 1", Out("page.gif"), 400, true},
        {"pdf cancelled", Out("page.pdf"), 400, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.output.OutImageWidth = c.width;
        app.output.OutImageHeight = c.width > 1000 ? 300 : 560;
        app.settings.Landscape = c.width > 1000;
        ASSERT_TRUE(Prepare(c.output.endsWith(".pdf") ? aoPdf : aoImage).OutputsEnabled);
        std::atomic<bool> cancel{false};
        TExportJob job;
        job.kind = c.output.endsWith(".pdf") ? okPdf : okImage;
        job.outputPath = c.output;
        job.cancel = &cancel;
        if (c.cancelAfterFirstCell)
            job.progress = [&](int done, int) {
                if (done > 0)
                    cancel = true;
            };
        const TExportResult res = ExportLayout(app, job);
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.cancelled, c.cancelAfterFirstCell);
        if (!c.cancelAfterFirstCell) {
            EXPECT_FALSE(res.error.isEmpty());
        }
        EXPECT_TRUE(res.files.isEmpty());
        EXPECT_EQ(LeftOvers(m_out.path()), QStringList({"page-01.gif"}));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("earlier export"));
        old.close();
    }
}

// A picture that does not decode is left empty; the others are drawn and
// the file is named for the warning.
TEST_F(ExportFixture, UndecodablePictureIsReportedAndSkipped)
{
    QFile bad(QDir(m_in.path()).filePath("broken.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg", 21));
    bad.close();
    app.pictures.Clear();
    app.pictures.Add(bad.fileName());
    app.pictures.Add(WriteGradient(m_in.path(), "good.png", Qt::red, Qt::blue));
    ASSERT_TRUE(Prepare().OutputsEnabled);
    TExportJob job;
    job.kind = okImage;
    job.outputPath = Out("sheet.png");
    const TExportResult res = ExportLayout(app, job);
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(res.files, QStringList({Out("sheet.png")}));
    EXPECT_EQ(res.unreadable, QStringList({bad.fileName()}));
}

// An output that is one of the layout's own pictures, under whatever name,
// is refused before anything is written; the picture stays as it was.
TEST_F(ExportFixture, OutputThatIsAnInputIsRefused)
{
    const QString input = app.pictures.Items(0)->filename;
    QFile in(input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QString inDir = QFileInfo(input).absolutePath();
    ASSERT_TRUE(QFile::link(input, Out("link.png")));
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(Out("hard.png")).constData()), 0);
    // A file that names the second page of a two-page export of "p.png".
    ASSERT_TRUE(QFile::copy(input, QDir(inDir).filePath("p-02.png")));
    app.pictures.Add(QDir(inDir).filePath("p-02.png"));

    struct Case {
        const char *name;
        QString output;
        int lastPage;        // 0: one page under the output's own name
        const char *named;   // the picture the message names
    };
    const Case cases[] = {
        {"same path", input, 0, "p0.png"},
        {"spelled differently", inDir + "/../" + QFileInfo(inDir).fileName() + "/p0.png", 0, "p0.png"},
        {"symbolic link", Out("link.png"), 0, "p0.png"},
        {"hard link", Out("hard.png"), 0, "p0.png"},
        {"a page name", QDir(inDir).filePath("p.png"), -1, "p-02.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prepare().OutputsEnabled);
        ASSERT_GE(app.state.LastPage, 1);
        TExportJob job;
        job.kind = okImage;
        job.outputPath = c.output;
        job.lastPage = c.lastPage;
        const TExportResult res = ExportLayout(app, job);
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.error.contains(QLatin1String(c.named))) << res.error.toStdString();
        EXPECT_TRUE(res.files.isEmpty());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
        in.close();
    }
    EXPECT_EQ(LeftOvers(m_out.path()), QStringList({"hard.png", "link.png"}));
}

TEST(PageFileName, NumbersArePaddedToTheDigitsOfThePageCountAndAtLeastTwo)
{
    struct Case {
        const char *output;
        int page, count;
        const char *expected;
    };
    const Case cases[] = {
        {"page.png", 1, 12, "page-01.png"},
        {"page.png", 12, 12, "page-12.png"},
        {"page.png", 7, 9, "page-07.png"},
        {"out/sheet.jpg", 3, 100, "out/sheet-003.jpg"},
        {"/abs/album.2024.tif", 2, 2, "/abs/album.2024-02.tif"},
        {"./x.png", 1, 2, "./x-01.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageFileName(c.output, c.page, c.count), QString(c.expected)) << c.output;
}

QByteArray NoisyJpeg(int w, int h, bool grey, int quality)
{
    QImage img(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor::fromHsv((x + y) % 360, 200, 100 + int(rng.bounded(100))));
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "jpeg", quality);
    return data;
}

// The PDF post-pass: pictures the PDF writer stored at its fixed quality
// come out smaller at quality 75 and still decode; anything it cannot read is
// refused without harm.
TEST(RecompressJpeg, LowersQualityAndRefusesBrokenData)
{
    struct Case {
        const char *name;
        QByteArray data;
        bool ok;
        bool grey;
    };
    const QByteArray rgb = NoisyJpeg(160, 120, false, 94);
    const QByteArray grey = NoisyJpeg(160, 120, true, 94);
    const Case cases[] = {
        {"rgb", rgb, true, false},
        {"grey", grey, true, true},
        {"truncated", rgb.left(rgb.size() / 3), false, false},
        {"not a jpeg", QByteArray(500, 'x'), false, false},
        {"header only", rgb.left(4), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        QString error;
        const bool ok = RecompressJpeg(reinterpret_cast<const unsigned char *>(c.data.constData()),
                                       size_t(c.data.size()), 75, out, &error);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        EXPECT_LT(out.size(), size_t(c.data.size()));
        QByteArray bytes(out.data(), qsizetype(out.size()));
        QBuffer buf(&bytes);
        QImageReader reader(&buf, "jpeg");
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(160, 120));
        EXPECT_EQ(back.isGrayscale(), c.grey);
    }
}

// A DCX file is an index of PCX pages; readers find each page at its offset.
TEST(BuildDcx, IndexPointsAtEveryPage)
{
    const QList<QByteArray> pages = {QByteArray("first"), QByteArray("second page")};
    QByteArray dcx;
    QString error;
    ASSERT_TRUE(BuildDcx(pages, dcx, error));
    auto u32 = [&](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(uchar(dcx[at + i])) << (8 * i);
        return v;
    };
    EXPECT_EQ(u32(0), 987654321u);
    EXPECT_EQ(dcx.mid(int(u32(4)), 5), QByteArray("first"));
    EXPECT_EQ(dcx.mid(int(u32(8)), 11), QByteArray("second page"));
    EXPECT_EQ(u32(12), 0u);
    EXPECT_FALSE(BuildDcx({}, dcx, error));
    EXPECT_FALSE(BuildDcx(QList<QByteArray>(1024, QByteArray("p")), dcx, error));
}

}  // namespace
