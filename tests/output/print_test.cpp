// Printing through a real CUPS scheduler with a PDF queue: what reaches the
// paper, ranges and copies, cancelling, refusing queues, and the command.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/pageloop.h"
#include "output/pagecompare.h"
#include "output/printsink.h"
#include "platform/printing/cupsprinter.h"
#include "output/printcups.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

// Bounding box of the pixels of about colour `c`.
QRect ColourBox(const QImage &img, QColor c)
{
    // The box starts inverted (left and top at the image size, right and bottom at -1), so the
    // first matching pixel sets all four edges. The scan line is cast to QRgb, so the image must
    // have 32 bits per pixel; RenderPdfPage converts its output to RGB32.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            // A pixel matches when each channel is less than 40 away from `c`. For the blue (0,
            // 60, 255), the pixel (20, 50, 240) differs by 20, 10 and 15 and matches; (0, 100,
            // 255) differs by 40 in green and does not.
            if (qAbs(qRed(p) - c.red()) < 40 && qAbs(qGreen(p) - c.green()) < 40 &&
                qAbs(qBlue(p) - c.blue()) < 40) {
                l = qMin(l, x);
                r = qMax(r, x);
                t = qMin(t, y);
                b = qMax(b, y);
            }
        }
    }
    // If right is still -1, no pixel matched and the box is empty. The corner form of QRect
    // includes both corners, so a single pixel at (5, 7) gives a 1 x 1 box.
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Picture i is drawn in Colours[i % 5]. The tests find each photo by its colour, so photos on the
// same page must not share a colour; no test here adds more than five pictures.
const QColor Colours[] = {QColor(0, 60, 255), QColor(0, 170, 0), QColor(255, 140, 0),
                          QColor(150, 0, 200), QColor(0, 200, 200)};

class PrintCups : public TCupsTest {
protected:
    // If the base class skipped the test (no scheduler), SetUp returns here, so the temporary
    // folder is not asserted and the settings are left alone.
    void SetUp() override
    {
        TCupsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // Nothing but the photos in colour: no page header, no captions.
        app.settings.TextPH2.clear();
        app.settings.TextCF3.clear();
    }

    // Writes `count` solid PNGs named p0.png, p1.png, ... into the test's folder and adds them to
    // the document. A second call writes over files of the same name.
    void AddPictures(int count, int w, int h)
    {
        for (int i = 0; i < count; ++i)
            app.pictures.Add(testutil::writeSolidPicture(m_dir.path(),
                                                         QStringLiteral("p%1.png").arg(i), w, h,
                                                         Colours[i % 5], "png"));
    }

    // A title no other job has, so the queue's output file can be found.
    QString Title()
    {
        // The counter is shared by every test of this fixture in the process. Together with the
        // pid it makes titles such as "scprint4321n3" for the third call when the pid is 4321.
        static int n = 0;
        return QStringLiteral("scprint%1n%2").arg(QCoreApplication::applicationPid()).arg(++n);
    }

    TAppState app;
    QTemporaryDir m_dir;
};

}  // namespace

// What comes out of the printer is the queue's paper, with every photo at
// the place and size the engine computed from the printable area, within one
// device pixel: a 4 x 6 in photo is 4 x 6 in.
TEST_F(PrintCups, PhotosArePrintedAtTheirPhysicalSize)
{
    struct Case {
        const char *name;
        TPageMode mode;
        int columns, rows;
        double marginCm;
        QSize picture;
    };
    const Case cases[] = {
        {"fixed photo size 4x6 in", pmDimension, 0, 0, 0.0, QSize(400, 600)},
        {"2 x 3 grid, 1 cm margins", pmColumnsRows, 2, 3, 1.0, QSize(300, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.pictures.Clear();
        // The fixed 4 x 6 in mode gets two photos. The 2 x 3 grid gets five, which fit on its six
        // cells, so all the photos checked below are on page 1.
        AddPictures(c.mode == pmDimension ? 2 : 5, c.picture.width(), c.picture.height());
        app.settings.PageMode = c.mode;
        app.settings.DimWidth = 4.0;
        app.settings.DimHeight = 6.0;
        app.settings.DimOrientation = doPortrait;
        app.settings.Columns = c.columns;
        app.settings.Rows = c.rows;
        app.settings.MarginUnit = luCm;
        app.settings.MarginL = app.settings.MarginT = app.settings.MarginR =
            app.settings.MarginB = c.marginCm;
        TCupsPrinterCaps printer(Env().queue);
        ASSERT_NO_THROW(printer.SetPaperNumber(1));  // Letter
        // The device metrics are read on the next line, after the layout has been prepared for
        // this printer.
        ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
        const int dpi = app.metrics.dpiX;

        // Draws page 1 (lastPage 0) of the same layout straight into a capture sink. This is the
        // reference the printed PDF is compared with, pixel by pixel.
        testutil::TCaptureSink capture;
        TPageLoopJob direct;
        direct.kind = okPrinter;
        direct.lastPage = 0;
        ASSERT_TRUE(RunPageLoop(app, direct, capture).ok);

        TCupsPrintSpool spool;
        TPrintJob job;
        job.title = Title();
        job.lastPage = 0;
        const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer), &spool);
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        const QString pdf = WaitForOutput(spool.JobId(), job.title);
        ASSERT_FALSE(pdf.isEmpty()) << "no output in " << Env().outDir.toStdString();
        // Letter paper is 612 x 792 points, so this confirms that the paper selected above reached
        // the queue.
        EXPECT_TRUE(Pdfinfo(pdf, "Page size").startsWith(QStringLiteral("612 x 792 pts")));
        // The PDF is rendered at the engine's own dpi, so its pixels line up with the captured
        // page and the boxes can be compared to within one pixel.
        const QImage printed = RenderPdfPage(pdf, 1, dpi, m_dir.path());
        ASSERT_EQ(printed.size(), capture.pages[0].size());
        for (int i = 0; i < (c.mode == pmDimension ? 2 : 5); ++i) {
            const QRect want = ColourBox(capture.pages[0], Colours[i]);
            const QRect got = ColourBox(printed, Colours[i]);
            SCOPED_TRACE(i);
            ASSERT_FALSE(want.isEmpty());
            EXPECT_LE(qAbs(got.left() - want.left()), 1);
            EXPECT_LE(qAbs(got.top() - want.top()), 1);
            EXPECT_LE(qAbs(got.right() - want.right()), 1);
            EXPECT_LE(qAbs(got.bottom() - want.bottom()), 1);
            if (c.mode == pmDimension) {
                // At 300 dpi, for example, a 4 x 6 in photo must measure 1200 x 1800 pixels, give
                // or take one.
                EXPECT_LE(qAbs(got.width() - 4 * dpi), 1);
                EXPECT_LE(qAbs(got.height() - 6 * dpi), 1);
            }
        }
    }
}

// Ranges print the pages asked for; copies are left to the print system, so
// every page is drawn once whatever the number of copies.
TEST_F(PrintCups, RangesAndCopies)
{
    AddPictures(5, 60, 40);
    app.settings.PageMode = pmFullsize;
    TCupsPrinterCaps printer(Env().queue);
    ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
    // In full-size mode each picture gets its own page, so five pictures give zero-based pages 0
    // to 4.
    ASSERT_EQ(app.state.LastPage, 4);
    struct Case {
        const char *name;
        int first, last, copies;
        QList<int> pictures;  // picture on each printed page
    };
    // The first and last fields are zero-based page indexes: "pages 2-3" is 1..2. With two copies
    // the PDF holds four collated pages (0, 1, 0, 1), yet only two pages are drawn.
    const Case cases[] = {
        {"pages 2-3 of 5", 1, 2, 1, {1, 2}},
        {"the current page", 3, 3, 1, {3}},
        {"two copies", 0, 1, 2, {0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCupsPrintSpool spool;
        TPrintJob job;
        job.title = Title();
        job.firstPage = c.first;
        job.lastPage = c.last;
        job.copies = c.copies;
        QList<int> drawn;
        job.pageStarted = [&](int p) { drawn << p; };
        const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer), &spool);
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        // `res.pages` and the hook both count pages drawn, never copies.
        EXPECT_EQ(res.pages, c.last - c.first + 1);
        EXPECT_EQ(drawn.size(), c.last - c.first + 1);
        const QString pdf = WaitForOutput(spool.JobId(), job.title);
        ASSERT_FALSE(pdf.isEmpty());
        ASSERT_EQ(Pdfinfo(pdf, "Pages").toInt(), c.pictures.size());
        for (int i = 0; i < c.pictures.size(); ++i) {
            // 20 dpi is enough here, because only the presence of each photo's colour is checked.
            const QImage page = RenderPdfPage(pdf, i + 1, 20, m_dir.path());
            EXPECT_FALSE(ColourBox(page, Colours[c.pictures[i]]).isEmpty()) << "page " << i + 1;
        }
    }
}

// Cancelling during page 2 of 5 finishes page 2, draws nothing more and
// withdraws the job: nothing stays queued and nothing is printed.
TEST_F(PrintCups, CancelWithdrawsTheJob)
{
    AddPictures(5, 60, 40);
    app.settings.PageMode = pmFullsize;
    TCupsPrinterCaps printer(Env().queue);
    ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
    std::atomic<bool> cancel{false};
    TCupsPrintSpool spool;
    TPrintJob job;
    job.title = Title();
    job.cancel = &cancel;
    int jobId = 0;
    QList<int> drawn;
    // The hook runs before each page. Before page index 1 it records the job id, since the job
    // exists on the server by then, and raises the cancel flag. Page 1 is still finished and
    // nothing after it is drawn.
    job.pageStarted = [&](int p) {
        drawn << p;
        if (p == 1) {
            jobId = spool.JobId();
            cancel = true;
        }
    };
    const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer), &spool);
    EXPECT_TRUE(res.cancelled);
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.error.isEmpty()) << res.error.toStdString();
    EXPECT_EQ(drawn, QList<int>({0, 1}));
    ASSERT_GT(jobId, 0);
    EXPECT_FALSE(JobActive(jobId));
    // The second of waiting gives the queue time to write a file if one were coming. WaitForOutput
    // then returns at once, because the job is no longer active.
    QThread::msleep(1000);
    EXPECT_TRUE(WaitForOutput(jobId, job.title).isEmpty());
}

namespace {

// The print sink with the third picture of the job lost on its way.
class TLosingPrintSink : public TPrintSink {
public:
    using TPrintSink::TPrintSink;
    // Every call is counted and only the third picture is dropped. In full-size mode that is the
    // picture of page index 2, which is why errorPage is 2.
    void KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic) override
    {
        if (++m_seen != 3)
            TPrintSink::KeepPicture(pic);
    }

private:
    int m_seen = 0;
};

}  // namespace

// A mark whose picture never came fails the job on its page, and the job is
// withdrawn: nothing stays queued and nothing is printed.
TEST_F(PrintCups, MarkWithoutItsPictureWithdrawsTheJob)
{
    AddPictures(5, 60, 40);
    app.settings.PageMode = pmFullsize;
    TCupsPrinterCaps printer(Env().queue);
    ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
    TCupsPrintSpool spool;
    TPrintJobOptions options;
    options.queue = Env().queue;
    options.title = Title();
    // The sink is built by hand and driven by RunPageLoop directly rather than through
    // PrintLayout, so the losing sink takes the place of the usual one.
    TLosingPrintSink sink(spool, options, PrintTargetFor(printer).paperPoints);
    TPageLoopJob loop;
    loop.kind = okPrinter;
    int jobId = 0;
    loop.pageStarted = [&](int) { jobId = spool.JobId(); };
    const TExportResult res = RunPageLoop(app, loop, sink);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.errorPage, 2);
    EXPECT_TRUE(res.error.contains(QStringLiteral("picture of the document is missing")))
        << res.error.toStdString();
    ASSERT_GT(jobId, 0);
    EXPECT_FALSE(JobActive(jobId));
    QThread::msleep(1000);
    EXPECT_TRUE(WaitForOutput(jobId, options.title).isEmpty());
}

// A queue that refuses jobs, or one that does not exist, gives the print
// system's own message and leaves nothing queued.
TEST_F(PrintCups, RefusedJobsReportTheSchedulersMessage)
{
    AddPictures(2, 60, 40);
    // The pid in the queue name keeps test runs that happen at the same time off each other's
    // queue.
    const QString rejecting = QStringLiteral("SheetcrafterRefuses%1").arg(QCoreApplication::applicationPid());
    // `-E` creates the queue enabled and accepting jobs. `cupsreject` then makes it refuse them,
    // so the refusal comes from the scheduler and not from a missing queue.
    ASSERT_EQ(testutil::runTool(QStringLiteral("lpadmin"),
                                {QStringLiteral("-p"), rejecting, QStringLiteral("-v"),
                                 QStringLiteral("cups-pdf:/refused"), QStringLiteral("-P"),
                                 QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"),
                                 QStringLiteral("-E")}),
              0);
    ASSERT_EQ(testutil::runTool(QStringLiteral("cupsreject"), {rejecting}), 0);
    TCupsPrinterCaps printer(rejecting);
    ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
    TPrintJob job;
    job.title = Title();
    const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.error.contains(QStringLiteral("not accepting jobs"), Qt::CaseInsensitive))
        << res.error.toStdString();
    cups_job_t *jobs = nullptr;
    // Lists only the active jobs of the refusing queue. The list is freed before the count is
    // compared.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, rejecting.toUtf8().constData(), 0,
                               CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    EXPECT_EQ(n, 0);
    testutil::runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), rejecting});

    // Opening a queue that does not exist must throw EPrinterError. If the constructor returns,
    // the test fails.
    try {
        TCupsPrinterCaps missing(QStringLiteral("NoSuchQueueHere"));
        ADD_FAILURE() << "a queue that does not exist was opened";
    } catch (const EPrinterError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("does not exist"))) << e.what();
    }
}

// The command prints on the named or the default queue and fails with the
// print system's message for a queue that does not exist.
TEST_F(PrintCups, PrintCommand)
{
    AddPictures(3, 60, 40);
    const QString exe = QStringLiteral(SC_BINARY_DIR "/sheetcrafter");
    struct Case {
        const char *name;
        QStringList args;
        int exitCode;
        QString output;
    };
    // The command is given the picture files written by AddPictures, which are still on disk.
    const QString a = app.pictures[0]->filename, b = app.pictures[1]->filename;
    const Case cases[] = {
        {"default queue, two copies", {"--print", "--copies", "2", "--set", "PageMode=0", a, b}, 0,
         "2 pages, 2 copies"},
        {"named queue, one page", {"--print", Env().queue, "--pages", "2", "--set", "PageMode=0", a, b},
         0, "1 page"},
        {"no such queue", {"--print=NoSuchQueueHere", a}, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        p.start(exe, c.args);
        // The child has 60 s to finish. Its output is read only after it ends, and only the start
        // of stdout is compared.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        if (c.exitCode == 0)
            EXPECT_TRUE(out.startsWith(c.output)) << out.toStdString();
        else
            EXPECT_TRUE(err.contains("does not exist")) << err.toStdString();
    }
}
