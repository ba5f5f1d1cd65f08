// Printing when the print server misbehaves: a scheduler that stops
// answering, a job cancelled on the server, a paused printer, a user who
// cancels while the server keeps the job waiting; and the names of papers.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/printcups.h"
#include "output/printsink.h"
#include "platform/printing/cupsconnection.h"
#include "platform/printing/cupsprinter.h"
#include "platform/printing/papernames.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

// Time-outs short enough for a test, restored afterwards.
struct TShortTimeouts {
    int answer = CupsTimeouts().answerMs, write = CupsTimeouts().writeMs,
        cancel = CupsTimeouts().cancelMs;
    TShortTimeouts()
    {
        CupsTimeouts().answerMs = 1500;
        CupsTimeouts().writeMs = 1500;
        CupsTimeouts().cancelMs = 500;
    }
    ~TShortTimeouts()
    {
        CupsTimeouts().answerMs = answer;
        CupsTimeouts().writeMs = write;
        CupsTimeouts().cancelMs = cancel;
    }
};

class PrintServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.skip.isEmpty())
            GTEST_SKIP() << "no CUPS scheduler of the test's own: " << cups.skip.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        app.settings.TextPH2.clear();
        app.settings.TextCF3.clear();
        app.settings.PageMode = pmFullsize;
        for (int i = 0; i < 5; ++i)
            app.pictures.Add(testutil::writeSolidPicture(m_dir.path(), QStringLiteral("p%1.png").arg(i),
                                                         60, 40, QColor(40 * i, 90, 200), "png"));
    }

    // The job on the private queue, with `hook` run before each page.
    TExportResult Print(TCupsPrintSpool &spool, const std::function<void(int)> &hook,
                        const std::atomic<bool> *cancel = nullptr, QString *notice = nullptr)
    {
        TCupsPrinterCaps printer(cups.queue);
        EXPECT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
        TPrintJob job;
        job.title = QStringLiteral("scserver%1").arg(QCoreApplication::applicationPid());
        job.pageStarted = hook;
        job.cancel = cancel;
        return PrintLayout(app, job, PrintTargetFor(printer), &spool, notice);
    }

    TPrivateCups cups;
    TShortTimeouts timeouts;
    TAppState app;
    QTemporaryDir m_dir;
};

}  // namespace

// A scheduler that stops answering ends every call after its time-out with
// a message that says so: opening the printer, and a job half sent.
TEST_F(PrintServer, StoppedSchedulerTimesOutWithItsOwnMessage)
{
    {
        SCOPED_TRACE("opening the printer");
        cups.Freeze();
        QElapsedTimer t;
        t.start();
        QString message;
        try {
            TCupsPrinterCaps printer(cups.queue);
        } catch (const EPrinterError &e) {
            message = e.Message();
        }
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_TRUE(message.contains(QStringLiteral("The print server does not answer")))
            << message.toStdString();
        cups.Thaw();
    }
    {
        SCOPED_TRACE("in the middle of a job");
        TCupsPrintSpool spool;
        QList<int> drawn;
        QElapsedTimer t;
        const TExportResult res = Print(spool, [&](int p) {
            drawn << p;
            if (p == 1) {
                cups.Freeze();
                t.start();
            }
        });
        const qint64 waited = t.elapsed();
        cups.Thaw();
        EXPECT_FALSE(res.ok);
        EXPECT_FALSE(res.cancelled);
        EXPECT_TRUE(res.error.contains(QStringLiteral("The print server does not answer")))
            << res.error.toStdString();
        EXPECT_EQ(drawn, QList<int>({0, 1}));
        EXPECT_LT(waited, 6000);
    }
}

// A job cancelled on the server while it is drawn stops at the next page
// and says so, rather than drawing the rest for nothing.
TEST_F(PrintServer, JobCancelledOnTheServerStopsAtTheNextPage)
{
    TCupsPrintSpool spool;
    QList<int> drawn;
    const TExportResult res = Print(spool, [&](int p) {
        drawn << p;
        if (p == 1)
            cups.Run(QStringLiteral("cancel"), {QStringLiteral("-a")});
    });
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.cancelled);
    EXPECT_EQ(res.error, QStringLiteral("The job was cancelled on the print server."));
    EXPECT_EQ(res.errorPage, -1);
    EXPECT_EQ(drawn, QList<int>({0, 1}));
}

// The user's cancel ends a call the stopped server keeps waiting at once,
// not after the time-out: no message, the job given up.
TEST_F(PrintServer, CancelEndsAWaitOnAStoppedServerAtOnce)
{
    CupsTimeouts().answerMs = 60000;
    CupsTimeouts().writeMs = 60000;
    std::atomic<bool> cancel{false};
    std::thread canceller;
    QElapsedTimer t;
    TCupsPrintSpool spool;
    const TExportResult res = Print(
        spool,
        [&](int p) {
            if (p == 1) {
                cups.Freeze();
                t.start();
                canceller = std::thread([&] {
                    QThread::msleep(300);
                    cancel = true;
                });
            }
        },
        &cancel);
    const qint64 waited = t.elapsed();
    canceller.join();
    cups.Thaw();
    EXPECT_TRUE(res.cancelled);
    EXPECT_TRUE(res.error.isEmpty()) << res.error.toStdString();
    // 300 ms until the cancel, then the withdrawal's own short time-out.
    EXPECT_LT(waited, 3000);
}

// A paused printer takes the job, which waits in its queue; the user is
// told so.
TEST_F(PrintServer, PausedPrinterKeepsTheJobAndSaysSo)
{
    ASSERT_EQ(cups.Run(QStringLiteral("cupsdisable"), {cups.queue}), 0);
    TCupsPrintSpool spool;
    int jobId = 0;
    QString notice;
    const TExportResult res = Print(spool, [&](int) { jobId = spool.JobId(); }, nullptr, &notice);
    EXPECT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(notice, QStringLiteral("The printer %1 is paused: the job waits in its queue until "
                                     "the printer is resumed.")
                          .arg(cups.queue));
    EXPECT_TRUE(JobActive(jobId));
    cups.Run(QStringLiteral("cancel"), {QStringLiteral("-a")});
    cups.Run(QStringLiteral("cupsenable"), {cups.queue});
}

// Papers are named as people know them, in the unit their name has.
TEST(PaperNames, ReadableNames)
{
    struct Case {
        const char *media;
        int width, length;
        bool noteBorderless;
        const char *want;
    };
    const Case cases[] = {
        {"iso_a4_210x297mm", 21000, 29700, false, "A4"},
        {"na_letter_8.5x11in_borderless", 21590, 27940, false, "US Letter"},
        {"na_letter_8.5x11in_borderless", 21590, 27940, true, "US Letter (borderless)"},
        {"om_small-photo_100x150mm", 10000, 15000, false, "10 \u00d7 15 cm"},
        {"na_index-4x6_4x6in", 10160, 15240, false, "4 \u00d7 6 in"},
        {"oe_photo-l_3.5x5in", 8890, 12700, false, "3.5 \u00d7 5 in"},
        {"om_photo_89x127mm", 8900, 12700, false, "89 \u00d7 127 mm"},
        // A driver's sizes a little off the standard ones.
        {"custom_148.52x209.9mm_148.52x209.9mm", 14852, 20990, false, "A5"},
        {"custom_182.74x256.47mm_182.74x256.47mm_borderless", 18274, 25647, false, "JIS B5"},
        {"custom_1682.04x2380.9mm_1682.04x2380.9mm", 168204, 238090, false, "1682 \u00d7 2381 mm"},
        {"custom_8x12in_8x12in", 20320, 30480, false, "8 \u00d7 12 in"},
        {"jis_b4_257x364mm", 25700, 36400, false, "JIS B4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.media);
        EXPECT_EQ(ReadablePaperName(QString::fromLatin1(c.media), c.width, c.length, c.noteBorderless),
                  QString::fromUtf8(c.want));
    }
}

// A real queue's list has a readable, distinct name for every paper.
TEST_F(PrintServer, QueuePapersHaveDistinctReadableNames)
{
    const TCupsPrinterCaps printer(cups.queue);
    const QStringList names = printer.PaperNames();
    ASSERT_GT(names.size(), 20);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString &n : names)
        EXPECT_FALSE(n.contains(QLatin1Char('_'))) << n.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("US Letter")));
    EXPECT_TRUE(names.contains(QStringLiteral("A4")));
}
