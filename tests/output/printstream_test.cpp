// The print document on its way to the queue: the photographs encoded once
// where they are decoded and put in place of their marks while the document
// streams, the table of objects rewritten, and what happens when that fails.
#include "common/fakeprinter.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/pageloop.h"
#include "output/pagecompare.h"
#include "output/pdfstream.h"
#include "output/printsink.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using testutil::WritePicture;

// A print queue that keeps what it is sent.
class TRecordingSpool : public TPrintSpool {
public:
    // Tests the print path that streams a PDF to a print queue. TWriterSink captures the document
    // QPdfWriter makes from the page loop, together with the pictures handed to KeepPicture.
    // RunStream pushes those bytes through TPdfMarkStream in pieces of a chosen size, while
    // TRecordingSpool stands in for the queue in full prints. The fixture lays six generated JPEGs
    // out two columns by two rows on a small fake printer, giving two pages. The tests check that
    // split writes give the same output, that the spooled document passes qpdf, pdfimages and
    // pdftoppm, and that documents whose parts disagree fail.
    bool Start(const TPrintJobOptions &, QString *) override
    {
        started = true;
        return true;
    }
    bool Write(const char *d, qint64 size, QString *) override
    {
        // Appends every write in order, so after a print `data` holds the whole spooled document,
        // and during a print it holds what has gone out so far.
        data.append(d, size);
        return true;
    }
    bool Flush(QString *) override
    {
        // Counted so the test can require more than one flush for a two-page print.
        ++flushes;
        return true;
    }
    bool Finish(QString *) override
    {
        finished = true;
        return true;
    }
    void Cancel() override { cancelled = true; }
    int JobId() const override { return 1; }

    QByteArray data;
    int flushes = 0;
    // Set by the calls of the same names; a completed print is expected to leave finished true and
    // cancelled false.
    bool started = false, finished = false, cancelled = false;
};

// The PDF writer's own document, before any rewriting, and the pictures
// encoded for it: what the print sink's stream is fed.
class TWriterSink : public TPageSink {
public:
    // Points the writer at `document` through an in-memory buffer. The page size turns pixels at
    // doc.dpi into points: for example, 850 pixels at 100 dpi give 850 * 72 / 100 = 612 points.
    bool BeginDocument(const TSinkDocument &doc, QString *) override
    {
        m_buffer.setBuffer(&document);
        m_buffer.open(QIODevice::WriteOnly);
        m_pdf = std::make_unique<QPdfWriter>(&m_buffer);
        m_pdf->setResolution(doc.dpi);
        // ExactMatch keeps Qt from snapping the size to a nearby standard paper size, and the zero
        // margins let the painter cover the whole page.
        m_pdf->setPageLayout(QPageLayout(QPageSize(QSizeF(doc.width * 72.0 / doc.dpi,
                                                          doc.height * 72.0 / doc.dpi),
                                                   QPageSize::Point, QString(),
                                                   QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        // The first page number of the run. The writer opens with one page already, so BeginPage
        // calls newPage only for pages after this one.
        m_first = doc.first;
        return m_painter.begin(m_pdf.get());
    }
    QPainter *BeginPage(int page, QString *) override
    {
        if (page > m_first)
            m_pdf->newPage();
        return &m_painter;
    }
    bool EndPage(int, QString *) override { return true; }
    bool Finish(QStringList *, QString *) override
    {
        // The painter must end before the writer is destroyed. Destroying the writer completes the
        // PDF in `document`, which is whole only after this call.
        m_painter.end();
        m_pdf.reset();
        return true;
    }
    void Abort() override {}
    // Uses the print path's own quality, so the pictures kept here are encoded as a real print
    // would encode them.
    int PictureJpegQuality() const override { return kPrintPictureJpegQuality; }
    void KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic) override
    {
        // Kept in the order the page loop hands them over; the image test compares pdfimages' rows
        // with this order, index by index.
        pictures.push_back(pic);
    }

    // The writer's raw output, with the picture marks still in it; filled only once Finish has
    // run.
    QByteArray document;
    std::vector<std::shared_ptr<const TEncodedPicture>> pictures;

private:
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPainter m_painter;
    int m_first = 0;
};

// Feeds `doc` to a stream in pieces of `chunk` bytes.
struct TStreamRun {
    QByteArray out;
    bool ok = false;
    QString error;
    // How many marks the stream replaced, as reported by Placed().
    int placed = 0;
};
// Collects everything the stream emits in `out`. The output callback always succeeds, so any
// failure comes from the stream itself.
TStreamRun RunStream(const QByteArray &doc,
                     const std::vector<std::shared_ptr<const TEncodedPicture>> &pictures,
                     qsizetype chunk)
{
    TStreamRun r;
    TPdfMarkStream stream([&r](const char *d, qint64 n, QString *) {
        r.out.append(d, n);
        return true;
    });
    // Every picture is kept before any byte is written, so a mark met in the first piece can
    // already be matched.
    for (const auto &p : pictures)
        stream.Keep(p);
    bool ok = true;
    // Stops at the first refused write. The last piece may be shorter: for example, 10 bytes in
    // chunks of 4 go as 4, 4 and 2.
    for (qsizetype at = 0; ok && at < doc.size(); at += chunk)
        ok = stream.Write(doc.constData() + at, qMin(chunk, doc.size() - at));
    // Finish runs only when every write succeeded; the error and the count are read either way.
    r.ok = ok && stream.Finish();
    r.error = stream.Error();
    r.placed = stream.Placed();
    return r;
}

struct TPdfImage {
    QSize size;
    QString encoding;
};

// Runs pdfimages -list on the file and returns one entry per image row, in the order pdfimages
// lists them.
std::vector<TPdfImage> ListImages(const QString &pdf)
{
    QString out;
    EXPECT_EQ(testutil::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &out), 0);
    std::vector<TPdfImage> images;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines of the listing are the column heading and its rule, so rows start at
    // index 2.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        // After splitting on single spaces, the type is field 2, the width and height are fields 3
        // and 4, and the encoding is field 8. Rows whose type is not image are left out.
        if (f.size() >= 9 && f[2] == QLatin1String("image"))
            images.push_back({QSize(f[3].toInt(), f[4].toInt()), f[8]});
    }
    return images;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // True only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

class PrintStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Six pictures with differing sizes and aspect ratios, each with its own pair of colours,
        // so every one can be told apart on the page.
        const QColor colours[][2] = {{Qt::red, Qt::blue},     {Qt::green, Qt::yellow},
                                     {Qt::cyan, Qt::magenta}, {Qt::darkRed, Qt::white},
                                     {Qt::black, Qt::green},  {Qt::blue, Qt::yellow}};
        const QSize sizes[] = {QSize(900, 600), QSize(300, 700), QSize(200, 300),
                               QSize(640, 480), QSize(500, 500), QSize(1000, 300)};
        for (int i = 0; i < 6; ++i) {
            const QString p = WritePicture(m_dir.path(), QStringLiteral("p%1.jpg").arg(i),
                                           sizes[i].width(), sizes[i].height(), colours[i][0],
                                           colours[i][1]);
            ASSERT_FALSE(p.isEmpty());
            app.pictures.Add(p);
        }
        // A small Letter printer keeps the pages quick to draw and compare.
        printer.resolution = QSize(100, 100);
        printer.physicalSize = QSize(850, 1100);
        printer.physicalOffset = QPoint(17, 17);
        printer.printableSize = QSize(816, 1066);
        // Two columns by two rows hold four pictures a page, so the six pictures fill two pages,
        // which a LastPage of 1 confirms.
        app.settings.PageMode = pmColumnsRows;
        app.settings.Columns = 2;
        app.settings.Rows = 2;
        app.settings.TextCF1 = QStringLiteral("caption");
        ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
        ASSERT_EQ(app.state.LastPage, 1);
    }

    // Runs the real print path into `spool`; pageStarted, when given, receives each page number.
    TExportResult Print(TRecordingSpool &spool, std::function<void(int)> pageStarted = {})
    {
        TPrintJob job;
        job.title = QStringLiteral("stream test");
        job.pageStarted = std::move(pageStarted);
        return PrintLayout(app, job, PrintTargetFor(printer), &spool);
    }

    // The writer's own document of the layout and its pictures.
    void WriterDocument(TWriterSink &sink)
    {
        // Runs the printer page loop into `sink`, which fills its document and its picture list;
        // an empty list would leave the stream tests with no marks to replace.
        TPageLoopJob loop;
        loop.kind = okPrinter;
        ASSERT_TRUE(RunPageLoop(app, loop, sink).ok);
        ASSERT_FALSE(sink.pictures.empty());
    }

    TAppState app;
    TFakePrinter printer;
    QTemporaryDir m_dir;
};

}  // namespace

// However the writer's output is cut into writes, the same document comes
// out, with every mark replaced.
TEST_F(PrintStream, WritesSplitAnywhereGiveTheSameDocument)
{
    TWriterSink writer;
    WriterDocument(writer);
    // One write of the whole document is the reference that every split must reproduce.
    const TStreamRun whole = RunStream(writer.document, writer.pictures, writer.document.size());
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_EQ(whole.placed, int(writer.pictures.size()));
    // One byte at a time cuts every keyword and number; seven falls at uneven places; 4096 covers
    // the usual buffered case.
    for (const qsizetype chunk : {1, 7, 4096}) {
        SCOPED_TRACE(chunk);
        const TStreamRun split = RunStream(writer.document, writer.pictures, chunk);
        ASSERT_TRUE(split.ok) << split.error.toStdString();
        EXPECT_EQ(split.placed, whole.placed);
        EXPECT_TRUE(split.out == whole.out);
    }
}

// What reaches the queue is a sound document: every photograph is a JPEG
// at the size it is printed, the first page's pictures are there before the
// second page is drawn, and the pages show what the page loop draws.
TEST_F(PrintStream, PicturesReachTheQueueAsJpegAtTheirPrintedSize)
{
    for (const char *tool : {"qpdf", "pdfimages", "pdftoppm"})
        ASSERT_TRUE(testutil::haveTool(QLatin1String(tool))) << tool;
    TWriterSink writer;
    WriterDocument(writer);
    testutil::TCaptureSink capture;
    TPageLoopJob loop;
    loop.kind = okPrinter;
    ASSERT_TRUE(RunPageLoop(app, loop, capture).ok);

    TRecordingSpool spool;
    // Stays -1 unless the callback for the second page, numbered 1, runs.
    int jpegsBeforePage2 = -1;
    // Counting soi occurrences in what the spool already holds tells how many encoded pictures
    // went out before page 1 started; the first page carries four pictures.
    const QByteArray soi("\xFF\xD8\xFF", 3);
    const TExportResult res = Print(spool, [&](int page) {
        if (page == 1)
            jpegsBeforePage2 = int(spool.data.count(soi));
    });
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_TRUE(spool.finished);
    EXPECT_FALSE(spool.cancelled);
    // A two-page print is expected to reach the queue in more than one flush, not only at its end.
    EXPECT_GE(spool.flushes, 2);
    EXPECT_GE(jpegsBeforePage2, 4) << "the first page's pictures waited for the second";

    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("spooled.pdf"));
    ASSERT_TRUE(WriteFile(pdf, spool.data));
    QString check;
    // qpdf --check must exit with 0 and print no warning.
    EXPECT_EQ(testutil::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &check), 0)
        << check.toStdString();
    EXPECT_FALSE(check.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive)) << check.toStdString();

    const std::vector<TPdfImage> images = ListImages(pdf);
    // pdfimages lists the images in document order, and they are matched index by index with the
    // order in which the writer kept them.
    ASSERT_EQ(images.size(), writer.pictures.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].encoding, QStringLiteral("jpeg"));
        EXPECT_EQ(images[i].size, writer.pictures[i]->size);
    }

    // pdftoppm renders at the layout's own dpi, so its pages have the captured pages' pixel size;
    // it names them prefix-1.png and prefix-2.png.
    const int dpi = app.metrics.dpiX;
    const QString prefix = QDir(m_dir.path()).filePath(QStringLiteral("shown"));
    ASSERT_EQ(testutil::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                             QStringLiteral("-png"), pdf, prefix}),
              0);
    ASSERT_EQ(capture.pages.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1);
        const QImage shown = QImage(QStringLiteral("%1-%2.png").arg(prefix).arg(page + 1))
                                 .convertToFormat(QImage::Format_RGB888);
        const QImage drawn = capture.pages[size_t(page)].convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(shown.size(), drawn.size());
        // A worst block difference of 24 allows for JPEG loss and rendering differences while
        // comparing every block of the page.
        EXPECT_LE(testutil::WorstBlockDifference(shown, drawn), 24);
    }
}

// A document the stream cannot vouch for never goes out as a finished one:
// a mark without its picture, a document cut short, and lengths or a table
// that disagree with the objects read.
TEST_F(PrintStream, DocumentsThatDoNotAgreeFail)
{
    TWriterSink writer;
    WriterDocument(writer);
    const QByteArray doc = writer.document;
    // The document with the digit at `at` changed (the width stays).
    auto changeDigit = [&](qsizetype at) {
        QByteArray d = doc;
        d[at] = d[at] == '9' ? '8' : char(d[at] + 1);
        return d;
    };
    // Finds a length object, that is, an object whose whole body is a bare number. Latin-1 maps
    // each byte to one character, so match positions are byte offsets into `doc`.
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("\\n\\d+ 0 obj\\n(\\d+)\\nendobj\\n")).match(QString::fromLatin1(doc));
    ASSERT_TRUE(length.hasMatch());
    // Start of the xref line. lastIndexOf returns -1 when it is missing, which makes table 0, and
    // the assertion below rejects that.
    const qsizetype table = doc.lastIndexOf("\nxref\n") + 1;
    // The first in-use entry follows the free entry, which reads 65535 f. It has a ten-digit
    // offset and a space before 00000 n, so stepping back 11 reaches the offset's first digit; +9
    // below is its last digit.
    const qsizetype firstEntry = doc.indexOf("00000 n", table) - 11;
    // Skipping the 10 characters of startxref and its newline lands on the first digit of the
    // table offset.
    const qsizetype startxref = doc.lastIndexOf("startxref\n") + 10;
    ASSERT_GT(table, 0);
    auto allBut = [&](size_t skip) {
        auto p = writer.pictures;
        // Drops the picture at `skip`, leaving its mark in the document with no picture to match.
        p.erase(p.begin() + qsizetype(skip));
        return p;
    };
    struct Case {
        const char *name;
        QByteArray document;
        std::vector<std::shared_ptr<const TEncodedPicture>> pictures;
        const char *error;
    };
    // Each case expects a failure whose message contains `error`. The inside-a-stream cut ends 12
    // bytes past the first stream keyword, which is 5 bytes into its data.
    const Case cases[] = {
        {"a mark whose picture was not kept", doc, allBut(2), "picture of the document is missing"},
        {"cut before its table", doc.left(table), writer.pictures, "ended before"},
        {"cut inside a stream", doc.left(doc.indexOf("stream\n") + 12), writer.pictures, "ended before"},
        {"a length object that disagrees", changeDigit(length.capturedEnd(1) - 1), writer.pictures,
         "lengths do not agree"},
        {"a table entry pointing elsewhere", changeDigit(firstEntry + 9), writer.pictures,
         "does not agree"},
        {"startxref pointing elsewhere", changeDigit(startxref), writer.pictures, "does not agree"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TStreamRun r = RunStream(c.document, c.pictures, 4096);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
    }
}

namespace {

// A document laid out as the PDF writer lays it out (each stream's length in
// the object after it, the table at the end) holding `streams` as data.
QByteArray WriterStyleDocument(const std::vector<QByteArray> &streams)
{
    // Streams take the odd object numbers 2i + 1, and their lengths take the following even
    // number, each /Length being an indirect reference to it. For example, three streams give
    // objects 1 to 6 and an xref header of 0 7.
    QByteArray doc("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (size_t i = 0; i < streams.size(); ++i) {
        const int obj = int(2 * i + 1);
        // Each offset is taken before its object is appended, so it points at that object's obj
        // line.
        offsets << doc.size();
        doc += QByteArray::number(obj) + " 0 obj\n<<\n/Length " + QByteArray::number(obj + 1)
               + " 0 R\n>>\nstream\n" + streams[i] + "\nendstream\nendobj\n";
        offsets << doc.size();
        doc += QByteArray::number(obj + 1) + " 0 obj\n" + QByteArray::number(streams[i].size())
               + "\nendobj\n";
    }
    const qsizetype table = doc.size();
    // The table counts one free entry for object 0 plus one entry per object.
    doc += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        doc += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // startxref holds the offset of the xref line, which was recorded before the table was
    // written.
    doc += "trailer\n<<\n/Size " + QByteArray::number(offsets.size() + 1) + "\n>>\nstartxref\n"
           + QByteArray::number(table) + "\n%%EOF\n";
    return doc;
}

}  // namespace

// Stream data that ends in what looks like the end of a line, or holds
// words of the document's own, goes through untouched.
TEST_F(PrintStream, StreamDataLikeTheDocumentsOwnWordsPassesUntouched)
{
    // The five-byte case gives its length, so the embedded zero byte is kept.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("\r"), QByteArray("abc\r"), QByteArray("abc\r\n"),
        QByteArray("\n\n"), QByteArray("endobj\nxref\n1 0 obj\n"), QByteArray("\0\xff(<<", 5),
    };
    for (const QByteArray &data : cases) {
        SCOPED_TRACE(data.toPercentEncoding().toStdString());
        // The data sits between two plain streams, so any trouble at either of its boundaries
        // shows in the bytes around it.
        const QByteArray doc = WriterStyleDocument({QByteArray("x"), data, QByteArray("y")});
        for (const qsizetype chunk : {1, 4096}) {
            // No pictures are kept and the document has no marks, so the output must equal the
            // input byte for byte.
            const TStreamRun r = RunStream(doc, {}, chunk);
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(r.out == doc);
        }
    }
}
