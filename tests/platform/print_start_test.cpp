// The printer a window starts with: which queue the scheduler gives, and the
// query that asks for it without holding up the user-interface thread.
// Tests that need a scheduler use the private one test.sh starts (its
// address in CUPS_SERVER, its PDF queue, the default, in SC_CUPS_QUEUE).
#include "common/fakeprinter.h"
#include "common/testutil.h"
#include "platform/printing/cupsprinter.h"
#include "platform/printing/printerquery.h"
#include <QCoreApplication>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <tuple>

namespace {

QString PrivateQueue()
{
    if (!qEnvironmentVariableIsSet("CUPS_SERVER"))
        return QString();
    return qEnvironmentVariable("SC_CUPS_QUEUE");
}

// libcups keeps the scheduler's address per thread: each call runs on a
// fresh one that reads it from the environment, or is given `server`.
template <class F>
auto OnOwnThread(F f, const QByteArray &server = QByteArray())
{
    decltype(f()) result;
    std::thread([&] {
        if (!server.isEmpty())
            cupsSetServer(server.constData());
        result = f();
    }).join();
    return result;
}

}  // namespace

TEST(StartPrinter, RememberedQueueWhileTheSchedulerHasItElseTheDefault)
{
    const QString queue = PrivateQueue();
    if (queue.isEmpty())
        GTEST_SKIP() << "no private CUPS scheduler (test.sh starts one)";
    // A second queue beside the default one, for this test only.
    const QString second = QStringLiteral("SheetcrafterStartTest");
    ASSERT_EQ(testutil::runTool(QStringLiteral("lpadmin"),
                                {QStringLiteral("-p"), second, QStringLiteral("-E"),
                                 QStringLiteral("-v"), QStringLiteral("cups-pdf:/start-test"),
                                 QStringLiteral("-P"),
                                 QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")}),
              0);
    const QStringList papers =
        OnOwnThread([&] { return TCupsPrinterCaps(queue).PaperNames(); });
    ASSERT_FALSE(papers.isEmpty());

    const struct {
        QString remembered, want;
    } cases[] = {{QString(), queue},
                 {second, second},
                 {queue, queue},
                 {QStringLiteral("NoSuchQueue"), queue}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered.toStdString());
        auto [answered, name, names] = OnOwnThread([&] {
            TStartPrinter p = OpenStartPrinter(c.remembered);
            return std::tuple(p.schedulerAnswered, p.caps ? p.caps->PrinterName() : QString(),
                              p.caps ? p.caps->PaperNames() : QStringList());
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(name, c.want);
        // The papers the print sink will use for that queue.
        EXPECT_EQ(names, papers);
    }
    testutil::runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), second});
}

TEST(StartPrinter, NoSchedulerIsToldApartFromNoQueue)
{
    const TStartPrinter p = OnOwnThread(
        [] { return OpenStartPrinter(QString()); },
        QByteArray("/nonexistent/sheetcrafter-test/cups.sock"));
    EXPECT_FALSE(p.schedulerAnswered);
    EXPECT_EQ(p.caps, nullptr);
}

TEST(StartPrinterQuery, AsksOnAnotherThreadAndAnswersOnTheOneThatAsked)
{
    TStartPrinterQuery query;
    QThread *ui = QThread::currentThread();
    std::atomic<QThread *> askedOn{nullptr};
    QString askedFor;
    query.open = [&](const QString &remembered) -> std::unique_ptr<TPrinterCaps> {
        askedOn = QThread::currentThread();
        askedFor = remembered;
        auto p = std::make_unique<TFakePrinter>();
        p->name = QStringLiteral("Found");
        return p;
    };
    QThread *answeredOn = nullptr;
    QObject::connect(&query, &TStartPrinterQuery::answered, &query,
                     [&] { answeredOn = QThread::currentThread(); });
    query.Start(QStringLiteral("Remembered"));
    ASSERT_TRUE(testutil::waitUntil([&] { return query.Answered(); }, 5000));
    EXPECT_NE(askedOn.load(), ui);
    EXPECT_EQ(answeredOn, ui);
    EXPECT_EQ(askedFor, QStringLiteral("Remembered"));
    const std::unique_ptr<TPrinterCaps> p = query.TakePrinter();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PrinterName(), QStringLiteral("Found"));
}

// A query that goes while the print system still keeps it waiting drops the
// answer (and the printer it found) when it comes.
TEST(StartPrinterQuery, GoneBeforeItsAnswerDropsIt)
{
    struct TCounted : TFakePrinter {
        std::atomic<int> *gone;
        explicit TCounted(std::atomic<int> *g) : gone(g) {}
        ~TCounted() override { ++*gone; }
    };
    std::atomic<bool> release{false};
    std::atomic<int> gone{0};
    std::atomic<bool> returned{false};
    {
        TStartPrinterQuery query;
        query.open = [&](const QString &) -> std::unique_ptr<TPrinterCaps> {
            while (!release)
                QThread::msleep(1);
            returned = true;
            return std::make_unique<TCounted>(&gone);
        };
        query.Start(QString());
    }
    release = true;
    ASSERT_TRUE(testutil::waitUntil([&] { return gone == 1; }, 5000));
    EXPECT_TRUE(returned);
}
