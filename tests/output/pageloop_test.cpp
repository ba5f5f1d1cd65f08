// The order in which the page loop drives a sink, for ranges, errors and
// cancelling.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/imagesink.h"
#include "output/pagecompare.h"
#include "output/pageloop.h"
#include "platform/decodebudget.h"
#include "platform/picturedecode.h"
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Records every call; can be told to fail one page.
class TRecordingSink : public TPageSink {
public:
    bool BeginDocument(const TSinkDocument &doc, QString *) override
    {
        calls << QStringLiteral("begin %1-%2").arg(doc.first + 1).arg(doc.last + 1);
        m_canvas = QImage(doc.width, doc.height, QImage::Format_RGB32);
        return true;
    }
    QPainter *BeginPage(int page, QString *error) override
    {
        calls << QStringLiteral("page %1").arg(page + 1);
        if (page == failPage) {
            *error = QStringLiteral("out of paper");
            return nullptr;
        }
        m_canvas.fill(Qt::white);
        m_painter.begin(&m_canvas);
        return &m_painter;
    }
    bool EndPage(int, QString *) override
    {
        m_painter.end();
        return true;
    }
    bool Finish(QStringList *, QString *) override
    {
        calls << QStringLiteral("finish");
        return true;
    }
    void Abort() override
    {
        if (m_painter.isActive())
            m_painter.end();
        calls << QStringLiteral("abort");
    }

    QStringList calls;
    int failPage = -1;  // 0-based

private:
    QImage m_canvas;
    QPainter m_painter;
};

// A small picture-file document of pages 0 to `last`, for the sink's
// memory tests.
TSinkDocument SmallImageDocument(int last)
{
    TSinkDocument doc;
    doc.width = 300;
    doc.height = 200;
    doc.dpi = 72;
    doc.last = last;
    doc.pageCount = last + 1;
    return doc;
}

}  // namespace

TEST(PageLoop, DrivesTheSinkPageByPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TAppState app;
    for (int i = 0; i < 5; ++i)
        app.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("p%1.png").arg(i),
                                                     60, 40, QColor(40 * i, 90, 200), "png"));
    app.settings.PageMode = pmFullsize;
    app.output.PdfDpi = 72;
    ASSERT_TRUE(PrepareOutputLayout(app, aoPdf).OutputsEnabled);
    ASSERT_EQ(app.state.LastPage, 4);

    struct Case {
        const char *name;
        int first, last;   // 0-based
        int failPage;      // sink refuses this page
        int cancelBefore;  // cancel set when this page starts
        QStringList calls;
        bool ok, cancelled;
        int errorPage;
    };
    const Case cases[] = {
        {"range 2-3", 1, 2, -1, -1, {"begin 2-3", "page 2", "page 3", "finish"}, true, false, -1},
        {"one page", 3, 3, -1, -1, {"begin 4-4", "page 4", "finish"}, true, false, -1},
        {"error on page 3", 0, 4, 2, -1,
         {"begin 1-5", "page 1", "page 2", "page 3", "abort"}, false, false, 2},
        // A cancel during page 2 lets page 2 finish and stops before page 3.
        {"cancel during page 2", 0, 4, -1, 1,
         {"begin 1-5", "page 1", "page 2", "abort"}, false, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingSink sink;
        sink.failPage = c.failPage;
        std::atomic<bool> cancel{false};
        TPageLoopJob job;
        job.firstPage = c.first;
        job.lastPage = c.last;
        job.cancel = &cancel;
        job.pageStarted = [&](int page) {
            if (page == c.cancelBefore)
                cancel = true;
        };
        const TExportResult res = RunPageLoop(app, job, sink);
        EXPECT_EQ(sink.calls, c.calls);
        EXPECT_EQ(res.ok, c.ok);
        EXPECT_EQ(res.cancelled, c.cancelled);
        EXPECT_EQ(res.errorPage, c.errorPage);
        if (c.errorPage >= 0) {
            EXPECT_TRUE(res.error.contains("page 3")) << res.error.toStdString();
            EXPECT_TRUE(res.error.contains("out of paper")) << res.error.toStdString();
        }
    }
}

TEST(PageLoop, JobDecodeLimitBoundsDecodesAtOnceAndKeepsThePages)
{
    // One picture a page, all of one size, so every decode reserves the
    // same estimate, taken from a job of one page. A job whose limit is below
    // one estimate decodes one picture at a time (and must not stall); one
    // whose limit is two estimates never holds more than two; the pages come
    // out the same as without a limit of the job's own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto layout = [&](TAppState &app, int pictures) {
        for (int i = 0; i < pictures; ++i)
            app.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("p%1.jpg").arg(i),
                                                         900, 600, QColor(20 * i, 90, 200), "jpg"));
        app.settings.PageMode = pmFullsize;
        app.output.PdfDpi = 72;
        ASSERT_TRUE(PrepareOutputLayout(app, aoPdf).OutputsEnabled);
        ASSERT_EQ(app.state.LastPage, pictures - 1);
    };
    TDecodeBudget &shared = TDecodeBudget::Shared();
    auto run = [&](TAppState &app, qint64 limit, qint64 *peak) {
        testutil::TCaptureSink sink;
        TPageLoopJob job;
        job.decodeBytes = limit;
        shared.ResetPeak();
        const TExportResult res = RunPageLoop(app, job, sink);
        *peak = shared.PeakReserved();
        EXPECT_TRUE(res.ok) << res.error.toStdString();
        return sink.pages;
    };
    qint64 one = 0;
    {
        TAppState single;
        layout(single, 1);
        run(single, 0, &one);
    }
    ASSERT_GT(one, 0);

    TAppState app;
    layout(app, 12);
    qint64 serialPeak = 0, pairsPeak = 0, freePeak = 0;
    const std::vector<QImage> serial = run(app, 1, &serialPeak);
    EXPECT_EQ(serialPeak, one);
    const std::vector<QImage> pairs = run(app, 2 * one, &pairsPeak);
    EXPECT_LE(pairsPeak, 2 * one);
    const std::vector<QImage> free = run(app, 0, &freePeak);
    ASSERT_EQ(serial.size(), 12u);
    ASSERT_EQ(pairs.size(), 12u);
    ASSERT_EQ(free.size(), 12u);
    for (size_t i = 0; i < serial.size(); ++i) {
        EXPECT_TRUE(serial[i] == free[i]) << "page " << i + 1;
        EXPECT_TRUE(pairs[i] == free[i]) << "page " << i + 1;
    }
}

TEST(PageLoop, PageWaitingForOnePictureKeepsDecodingTheLaterPages)
{
    // The first page's photograph cannot get memory until the test lets it
    // go; the small pictures of the later pages still get decoded meanwhile,
    // all of them, not just as many as there are cores.
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kLater = 12;
    TAppState app;
    app.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("big.png"), 1600, 1600,
                                                 QColor(200, 30, 30), "png"));
    for (int i = 0; i < kLater; ++i)
        app.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("p%1.png").arg(i, 2, 10, QChar('0')),
                                                     60, 40, QColor(15 * i, 90, 200), "png"));
    app.settings.PageMode = pmFullsize;
    app.output.PdfDpi = 72;
    ASSERT_TRUE(PrepareOutputLayout(app, aoPdf).OutputsEnabled);
    ASSERT_EQ(app.state.LastPage, kLater);

    // Room for the small pictures beside this, not for the large one.
    TDecodeBudget &shared = TDecodeBudget::Shared();
    TDecodeBudget::TReservation gate = shared.Reserve(shared.Total() - (qint64(12) << 20));
    const quint64 before = PictureDecodeCount();
    testutil::TCaptureSink sink;
    TExportResult res;
    std::thread job([&] { res = RunPageLoop(app, TPageLoopJob(), sink); });
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (PictureDecodeCount() - before < quint64(1 + kLater) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    const quint64 started = PictureDecodeCount() - before;
    gate.Release();
    job.join();
    EXPECT_EQ(started, quint64(1 + kLater)) << "later pages were not decoded while the first one waited";
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(sink.pages.size(), size_t(1 + kLater));
}

TEST(PageLoop, ImageSinkEncodesBesideRunningDecodesAndHoldsBackNewOnes)
{
    // A finished page is encoded on every core while the next page's
    // decodes run. The encode must not wait for them (they may be waiting
    // for their page to be drawn), and while it runs it holds the job's
    // whole limit, so that new decodes take turns instead of adding their
    // memory to the page's and the encoder's.
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TImageSink sink(dir.filePath(QStringLiteral("page.png")));
    TSinkDocument doc = SmallImageDocument(1);
    const qint64 canvas = sink.PageMemory(doc);
    constexpr qint64 kDecode = 1000;
    TDecodeBudget memory(canvas + kDecode);
    doc.memory = &memory;
    QString error;
    ASSERT_TRUE(sink.BeginDocument(doc, &error)) << error.toStdString();
    ASSERT_NE(sink.BeginPage(0, &error), nullptr) << error.toStdString();
    // A later page's decode fills what the page leaves, and keeps it.
    TDecodeBudget::TReservation decode = memory.Reserve(kDecode);
    std::atomic<bool> ended{false};
    bool ok = false;
    std::thread endPage([&] {
        ok = sink.EndPage(0, &error);
        ended = true;
    });
    for (int i = 0; i < 5000 && !ended; ++i)
        std::this_thread::sleep_for(1ms);
    const bool endedBesideTheDecode = ended;
    if (!endedBesideTheDecode)
        decode.Release();
    endPage.join();
    ASSERT_TRUE(endedBesideTheDecode) << "the encode waited for a running decode";
    ASSERT_TRUE(ok) << error.toStdString();
    // The next page collects the encode, with the decode still running.
    ASSERT_NE(sink.BeginPage(1, &error), nullptr) << error.toStdString();
    EXPECT_GE(memory.PeakReserved(), canvas + kDecode + memory.Total())
        << "the encode did not hold the limit back from new decodes";
    EXPECT_EQ(memory.Reserved(), canvas + kDecode);
    decode.Release();
    ASSERT_TRUE(sink.EndPage(1, &error)) << error.toStdString();
    QStringList files;
    ASSERT_TRUE(sink.Finish(&files, &error)) << error.toStdString();
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(memory.Reserved(), 0);
}

TEST(PageLoop, ImageSinkHandsBackWhatItHeldInTheJobLimit)
{
    // The picture-file sink holds its canvas, and a page being encoded, in
    // the job's memory limit. That limit dies with the job: whatever way the
    // job ends, nothing may still be held in it.
    enum TEnd { kFinish, kAbortWhileDrawing, kAbortWhileEncoding };
    struct TRow {
        const char *name;
        int pages;  // pages ended before the job ends
        TEnd end;
    };
    const TRow rows[] = {
        {"finished after three pages", 3, kFinish},
        {"aborted while a page is drawn", 1, kAbortWhileDrawing},
        {"aborted while a page is encoded", 2, kAbortWhileEncoding},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TImageSink sink(dir.filePath(QStringLiteral("page.png")));
        TSinkDocument doc =
            SmallImageDocument(row.end == kAbortWhileDrawing ? row.pages : row.pages - 1);
        const qint64 canvas = sink.PageMemory(doc);
        EXPECT_EQ(canvas, 300 * 200 * 4);
        TDecodeBudget memory(canvas + 1000);
        doc.memory = &memory;
        QString error;
        ASSERT_TRUE(sink.BeginDocument(doc, &error)) << error.toStdString();
        for (int p = 0; p < row.pages; ++p) {
            QPainter *painter = sink.BeginPage(p, &error);
            ASSERT_NE(painter, nullptr) << error.toStdString();
            EXPECT_GE(memory.Reserved(), canvas);
            painter->fillRect(QRect(10 * p, 10, 50, 50), Qt::red);
            ASSERT_TRUE(sink.EndPage(p, &error)) << error.toStdString();
        }
        if (row.end == kAbortWhileDrawing) {
            ASSERT_NE(sink.BeginPage(row.pages, &error), nullptr);
        }
        QStringList files;
        if (row.end == kFinish) {
            ASSERT_TRUE(sink.Finish(&files, &error)) << error.toStdString();
            EXPECT_EQ(files.size(), row.pages);
        } else {
            sink.Abort();
        }
        EXPECT_EQ(memory.Reserved(), 0);
    }
}
