// Pictures of a PDF export: encoded once at the PDF quality where they are
// decoded and put in place by the last pass, at the size they are printed.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/pageloop.h"
#include "output/pagecompare.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using testutil::WritePicture;

// The quantisation tables of a JPEG (DQT segments), by table number.
std::map<int, QByteArray> QuantTables(const QByteArray &jpeg)
{
    std::map<int, QByteArray> tables;
    int i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int marker = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (marker == 0xDA)
            break;  // start of scan: the tables are all before it
        if (marker == 0xDB) {
            for (int j = i + 4; j < i + 2 + len;) {
                const int id = uchar(jpeg[j]) & 0x0F;
                const int bytes = (uchar(jpeg[j]) >> 4) ? 128 : 64;
                tables[id] = jpeg.mid(j + 1, bytes);
                j += 1 + bytes;
            }
        }
        i += 2 + len;
    }
    return tables;
}

// The tables of quality 75, as another writer makes them.
std::map<int, QByteArray> Quality75Tables()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "jpeg", 75);
    return QuantTables(bytes);
}

struct TPdfImage {
    QSize size;
    QString encoding;
};

// The images of a PDF as pdfimages lists them.
std::vector<TPdfImage> ListImages(const QString &pdf)
{
    QString out;
    EXPECT_EQ(testutil::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &out), 0);
    std::vector<TPdfImage> images;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() < 9 || f[2] != QLatin1String("image"))
            continue;
        images.push_back({QSize(f[3].toInt(), f[4].toInt()), f[8]});
    }
    return images;
}

// The JPEG streams of a PDF, as pdfimages copies them out.
QList<QByteArray> ExtractJpegs(const QString &pdf, const QString &dir)
{
    const QString prefix = QDir(dir).filePath(QStringLiteral("img"));
    EXPECT_EQ(testutil::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, prefix}), 0);
    QList<QByteArray> jpegs;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("img-*.jpg")}, QDir::Files, QDir::Name)) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            jpegs << f.readAll();
    }
    return jpegs;
}

class PdfPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_in.isValid() && m_out.isValid());
        ASSERT_TRUE(testutil::haveTool(QStringLiteral("pdfimages")));
        // Larger than an A4 page at 72 dpi and turned to fit it, and one
        // smaller than its page in both directions.
        m_big = WritePicture(m_in.path(), QStringLiteral("big.jpg"), 1200, 800, Qt::red, Qt::blue);
        m_tall = WritePicture(m_in.path(), QStringLiteral("tall.jpg"), 300, 900, Qt::green, Qt::yellow);
        m_small = WritePicture(m_in.path(), QStringLiteral("small.jpg"), 200, 300, Qt::cyan, Qt::magenta);
        ASSERT_FALSE(m_big.isEmpty() || m_tall.isEmpty() || m_small.isEmpty());
        app.output.PdfDpi = 72;
        app.output.OutImageWidth = 595;
        app.output.OutImageHeight = 842;
        app.output.OutImageDpi = 72;
    }

    TExportResult Export(TOutputKind kind, const QString &name)
    {
        EXPECT_TRUE(PrepareOutputLayout(app, kind == okPdf ? aoPdf : aoImage).OutputsEnabled);
        TExportJob job;
        job.kind = kind;
        job.outputPath = QDir(m_out.path()).filePath(name);
        return ExportLayout(app, job);
    }

    TAppState app;
    QTemporaryDir m_in, m_out;
    QString m_big, m_tall, m_small;
};

// Every picture of the document is one JPEG at quality 75 that pdfimages
// reads, no mark is left, and a picture larger than its place is stored at
// the size it is printed, one smaller at its own size. Pictures with a drop
// shadow are composed with it and go through the writer's own route, and
// end up at quality 75 as well.
TEST_F(PdfPictures, EncodedOnceAtQuality75AtPrintedSize)
{
    const auto q75 = Quality75Tables();
    ASSERT_EQ(q75.size(), 2u);
    struct Case {
        const char *name;
        TPageMode mode;
        bool shadow;
        std::vector<QSize> sizes;  // expected, in page order; empty: not checked
    };
    // A4 at 72 dpi is 595 x 842. Simple Page turns the 3:2 picture upright
    // and fits it to the page's height: 561 x 842.
    const Case cases[] = {
        {"simple page", pmFullsize, false, {QSize(561, 842), QSize(281, 842), QSize(200, 300)}},
        {"grid with captions", pmColumnsRows, false, {}},
        {"grid with shadows", pmColumnsRows, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.pictures.Clear();
        for (const QString &p : {m_big, m_tall, m_small})
            app.pictures.Add(p);
        app.settings.PageMode = c.mode;
        app.settings.DropShadow = c.shadow;
        app.settings.TextCF1 = QStringLiteral("caption");
        const QString name = QStringLiteral("%1.pdf").arg(QLatin1String(c.name).size());
        const TExportResult res = Export(okPdf, name);
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        EXPECT_EQ(res.pdfPicturesPlaced, c.shadow ? 0 : 3);

        const QString pdf = QDir(m_out.path()).filePath(name);
        const std::vector<TPdfImage> images = ListImages(pdf);
        ASSERT_GE(images.size(), 3u);
        for (const TPdfImage &im : images) {
            EXPECT_EQ(im.encoding, QStringLiteral("jpeg"));
            EXPECT_NE(im.size, QSize(6, 1)) << "a mark was left in the document";
        }
        if (!c.sizes.empty()) {
            ASSERT_EQ(images.size(), c.sizes.size());
            for (size_t i = 0; i < images.size(); ++i)
                EXPECT_EQ(images[i].size, c.sizes[i]) << "image " << i;
        }
        QTemporaryDir extracted;
        const QList<QByteArray> jpegs = ExtractJpegs(pdf, extracted.path());
        ASSERT_EQ(size_t(jpegs.size()), images.size());
        for (const QByteArray &j : jpegs) {
            EXPECT_EQ(QuantTables(j), q75);
            EXPECT_FALSE(QImage::fromData(j, "JPEG").isNull());
        }
    }
}

// The pictures put in place show what the image export shows at the same
// resolution: turned the same way, cut to the same window and shrunk to
// the same size (up to the loss of JPEG and of the two renderers).
TEST_F(PdfPictures, PagesShowWhatTheImageExportShows)
{
    ASSERT_TRUE(testutil::haveTool(QStringLiteral("pdftoppm")));
    struct Case {
        const char *name;
        TPageMode mode;
        bool growToFit;
        bool counterClockwise;
    };
    const Case cases[] = {
        {"simple page", pmFullsize, false, false},
        {"simple page, turned the other way", pmFullsize, false, true},
        {"grid, filled, zoomed and panned", pmColumnsRows, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.pictures.Clear();
        for (const QString &p : {m_big, m_tall, m_small})
            app.pictures.Add(p);
        app.settings.PageMode = c.mode;
        app.settings.Columns = 2;
        app.settings.Rows = 2;
        app.settings.PictureBorder = 0;
        app.settings.TextPH2.clear();
        app.settings.GrowToFit = c.growToFit;
        app.settings.CounterClockwise = c.counterClockwise;
        if (c.growToFit) {
            app.pictures[0]->zoomfactor = 1.6;
            app.pictures[0]->panHorizontal = 30;
            app.pictures[1]->zoomfactor = 1.3;
            app.pictures[1]->panVertical = -40;
        }
        const TExportResult pdf = Export(okPdf, QStringLiteral("page.pdf"));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        const TExportResult png = Export(okImage, QStringLiteral("page.png"));
        ASSERT_TRUE(png.ok) << png.error.toStdString();
        ASSERT_EQ(pdf.pages, png.pages);

        const QString prefix = QDir(m_out.path()).filePath(QStringLiteral("shown"));
        ASSERT_EQ(testutil::runTool(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QDir(m_out.path()).filePath(QStringLiteral("page.pdf")), prefix}),
                  0);
        for (int page = 0; page < png.pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            // pdftoppm numbers fewer than ten pages without padding.
            const QString shownName = QStringLiteral("%1-%2.png").arg(prefix).arg(page + 1);
            const QImage shown = QImage(shownName).convertToFormat(QImage::Format_RGB888);
            const QImage drawn = QImage(png.files[page]).convertToFormat(QImage::Format_RGB888);
            ASSERT_FALSE(shown.isNull() || drawn.isNull());
            ASSERT_EQ(shown.size(), drawn.size());
            EXPECT_LE(testutil::WorstBlockDifference(shown, drawn), 32);
        }
    }
}

}  // namespace
