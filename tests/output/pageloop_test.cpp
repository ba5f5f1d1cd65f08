// The order in which the page loop drives a sink, for ranges, errors and
// cancelling.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/pageloop.h"
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>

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
