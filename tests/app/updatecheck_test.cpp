// The update check: reading and comparing version texts, and the request to
// the version service against a local HTTPS server.
#include "app/updatecheck.h"
#include "common/httpsserver.h"
#include "common/testutil.h"
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testutil::THttpAnswer;
using testutil::THttpsServer;

// Parts are compared as integers, so "4.7" is older than "4.68" because 7 < 68. Missing trailing
// parts and the empty part in "1..2" count as zero. Each pair is checked both ways, so the
// comparison must also be antisymmetric.
TEST(UpdateVersion, PartsCompareAsWholeNumbers)
{
    struct Case {
        const char *a, *b;
        int sign;
    };
    const Case cases[] = {
        {"4.70", "4.68", 1}, {"5.0", "4.68", 1},   {"4.68", "4.68.0", 0}, {"4.50", "4.68", -1},
        {"10.0", "9.9", 1},  {"4.68", "4.68", 0},  {"4.7", "4.68", -1},   {"4.68.1", "4.68", 1},
        {"0.1.0", "0.1", 0}, {"1..2", "1.0.2", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r = CompareVersions(c.a, c.b);
        // Only the sign is compared, so any magnitude CompareVersions returns is allowed.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = CompareVersions(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

// Only the first line counts, and only its leading digits and dots: trailing text is dropped
// ("4.70beta" gives "4.70"), while any leading text gives an empty result. Extracted text can
// still be unusable: "...", "0.0" and a fifty-digit run are rejected.
TEST(UpdateVersion, FirstLineAndLeadingDigits)
{
    struct Case {
        QByteArray reply;
        const char *version;
        bool usable;
    };
    const Case cases[] = {
        {"4.70", "4.70", true},
        {"4.70\nsecond line 9.9", "4.70", true},
        {"4.70\r\n", "4.70", true},
        {"4.70beta", "4.70", true},
        {"4.70 released", "4.70", true},
        {"", "", false},
        {"\n4.70", "", false},
        {"version 4.70", "", false},
        {"...", "...", false},
        {"0.0", "0.0", false},
        {QByteArray(50, '7'), "77777777777777777777777777777777777777777777777777", false},
        {"\xd9\xa4.70", "", false},  // Arabic-Indic digit four
    };
    for (const Case &c : cases) {
        // The trace shows at most 40 bytes, so the fifty-digit case stays readable.
        SCOPED_TRACE(c.reply.left(40).toStdString());
        const QString v = ExtractVersionText(FirstLineOf(c.reply));
        EXPECT_EQ(v, QString::fromLatin1(c.version));
        EXPECT_EQ(IsUsableVersion(v), c.usable);
    }
}

// With 4.68 installed, a newer reported version is shown bold. An equal one is shown as reported
// ("4.68.0"). An older one shows the installed version. An unusable one shows "?" with
// upNoVersionInfo.
TEST(UpdateVersion, VerdictForInstalledVersion)
{
    struct Case {
        const char *reported;
        TUpdatePanel panel;
        const char *current;
        bool bold;
    };
    const Case cases[] = {
        {"4.70", upNewVersion, "4.70", true},
        {"4.68", upAlreadyCurrent, "4.68", false},
        {"4.68.0", upAlreadyCurrent, "4.68.0", false},
        // An older release on the service: the installed one is the current.
        {"4.50", upAlreadyCurrent, "4.68", false},
        {"5.0", upNewVersion, "5.0", true},
        {"", upNoVersionInfo, "?", false},
        {"0", upNoVersionInfo, "?", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        const TUpdateVerdict v = EvaluateUpdate(QStringLiteral("4.68"), QString::fromLatin1(c.reported));
        EXPECT_EQ(v.panel, c.panel);
        EXPECT_EQ(v.currentText, QString::fromLatin1(c.current));
        EXPECT_EQ(v.currentBold, c.bold);
    }
}

// A null last check is always due. Both midnight cases lie more than six times 24 hours before
// now, yet only the earlier one is due. So days are counted by calendar date: seven dates back is
// due, six is not.
TEST(UpdateVersion, DueAfterMoreThanSixWholeDays)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));
    EXPECT_TRUE(UpdateCheckDue(QDateTime(), now));
    EXPECT_TRUE(UpdateCheckDue(now.addDays(-7), now));
    EXPECT_TRUE(UpdateCheckDue(QDateTime(QDate(2026, 12, 11), QTime(23, 59)), now));
    EXPECT_FALSE(UpdateCheckDue(now.addDays(-6), now));
    EXPECT_FALSE(UpdateCheckDue(QDateTime(QDate(2026, 12, 12), QTime(0, 1)), now));
    EXPECT_FALSE(UpdateCheckDue(now, now));
    // A clock set back makes no check due.
    EXPECT_FALSE(UpdateCheckDue(now.addDays(30), now));
}

// Each test runs against its own local HTTPS server; SetUp skips the test, giving the server's
// reason, when it cannot start.
class UpdateService : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!server.Start(&why))
            GTEST_SKIP() << why.toStdString();
        server.TrustByDefault();
    }

    // Runs one check and returns the reply; fails the test when none comes.
    TUpdateReply Check(TUpdateChecker &checker, const QUrl &url, int waitMs = 15000)
    {
        // The spy is attached before Start, so a finished signal sent during Start is still
        // caught.
        QSignalSpy spy(&checker, &TUpdateChecker::finished);
        checker.Start(url);
        EXPECT_TRUE(testutil::waitUntil([&] { return spy.count() > 0; }, waitMs));
        // When no reply came, a default TUpdateReply is returned so the caller's checks still run;
        // the failed wait is already recorded.
        return spy.isEmpty() ? TUpdateReply{} : spy.first().first().value<TUpdateReply>();
    }

    THttpsServer server;
};

TEST_F(UpdateService, RepliesOfTheService)
{
    struct Case {
        const char *name;
        THttpAnswer answer;
        bool ok;
        TUpdatePanel panel;
    };
    // The answer fields are status, body, extra bytes sent after the body, a pause in
    // milliseconds, and whether the server stays silent. A failed HTTP status gives ok false even
    // with a version-like body. An unusable body with status 200 gives ok true but no version.
    const Case cases[] = {
        {"newer", {200, "4.70\n", 0, 0, false}, true, upNewVersion},
        {"same", {200, "4.68", 0, 0, false}, true, upAlreadyCurrent},
        {"older", {200, "4.50", 0, 0, false}, true, upAlreadyCurrent},
        {"five", {200, "5.0\r\nnotes", 0, 0, false}, true, upNewVersion},
        {"beta", {200, "4.70beta", 0, 0, false}, true, upNewVersion},
        {"empty", {200, "", 0, 0, false}, true, upNoVersionInfo},
        {"letter", {200, "v4.70", 0, 0, false}, true, upNoVersionInfo},
        // An error page whose text looks like a version counts for nothing.
        {"error", {500, "4.70", 0, 0, false}, false, upNoVersionInfo},
        // Ten megabytes: the first line is read, the rest never fetched.
        {"long", {200, "4.70\n", 10 * 1024 * 1024, 0, false}, true, upNewVersion},
        {"longline", {200, QByteArray(8192, '9'), 10 * 1024 * 1024, 0, false}, true, upNoVersionInfo},
    };
    // One checker serves every case, so Start must work again after each finished reply.
    TUpdateChecker checker;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case answers on its own path, so answers set for earlier cases cannot be served by
        // mistake.
        const QString path = QStringLiteral("/releases/getversion.php?product=") + QLatin1String(c.name);
        server.Answer(path, c.answer);
        QElapsedTimer t;
        t.start();
        const TUpdateReply reply = Check(checker, server.Url(path));
        // The time bound shows the ten megabytes are not downloaded; slowdown widens it on slow
        // machines.
        EXPECT_LT(t.elapsed(), 5000 * testutil::slowdown);
        EXPECT_EQ(reply.ok, c.ok) << reply.error.toStdString();
        EXPECT_EQ(EvaluateUpdate(QStringLiteral("4.68"), reply.version).panel, c.panel)
            << reply.version.toStdString();
    }
    // Nothing is sent but the request and the program's name and version.
    const QStringList heads = server.Requests();
    ASSERT_FALSE(heads.isEmpty());
    const QString head = heads.first();
    EXPECT_TRUE(head.contains("User-Agent: Sheetcrafter/" SC_VERSION, Qt::CaseInsensitive)) << head.toStdString();
    EXPECT_FALSE(head.contains("Cookie", Qt::CaseInsensitive));
    EXPECT_TRUE(head.contains("Accept-Language: *", Qt::CaseInsensitive)) << head.toStdString();
}

TEST_F(UpdateService, MissingPageUnreachableServerAndWrongScheme)
{
    TUpdateChecker checker;
    // The ten-second default is lowered to one second, so the unreachable cases end quickly.
    EXPECT_EQ(checker.Timeout(), 10000);
    checker.SetTimeout(1000);
    // A missing page, a closed port, plain HTTP to an HTTPS server and text with no scheme must
    // each fail with an error and no version.
    const QUrl urls[] = {
        server.Url("/nothing-here"),  // 404
        QUrl(QStringLiteral("https://127.0.0.1:%1/v").arg(THttpsServer::ClosedPort())),
        QUrl(QStringLiteral("http://127.0.0.1:%1/v").arg(server.Port())),
        QUrl(QStringLiteral("no address")),
    };
    for (const QUrl &url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        const TUpdateReply reply = Check(checker, url);
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.version.isEmpty());
        EXPECT_FALSE(reply.error.isEmpty());
    }
}

TEST_F(UpdateService, ServerThatNeverAnswersTimesOut)
{
    server.Answer("/silent", {200, "4.70", 0, 0, true});
    TUpdateChecker checker;
    checker.SetTimeout(1000);
    QElapsedTimer t;
    t.start();
    const TUpdateReply reply = Check(checker, server.Url("/silent"));
    EXPECT_FALSE(reply.ok);
    // A lower bound of 900 ms for the one-second timeout allows for timer coarseness.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 5000 * testutil::slowdown);
}

TEST_F(UpdateService, EventLoopMovesWhileTheServerThinks)
{
    server.Answer("/slow", {200, "4.70", 0, 3000, false});
    TUpdateChecker checker;
    QSignalSpy spy(&checker, &TUpdateChecker::finished);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QElapsedTimer t;
    t.start();
    // Start must not block: the answer arrives only through the event loop.
    checker.Start(server.Url("/slow"));
    // Start returns at once; the answer comes after the server's pause while
    // the timer keeps firing.
    EXPECT_LT(t.elapsed(), 200);
    // The wait keeps the event loop running; otherwise the 50 ms timer could not tick.
    ASSERT_TRUE(testutil::waitUntil([&] { return spy.count() > 0; }, 15000));
    // The server's pause runs on a coarse timer, which may end up to 5 % early.
    EXPECT_GE(t.elapsed(), 2800);
    // A 3000 ms pause at 50 ms per tick allows about 60 ticks; 30 leaves room for missed ticks.
    EXPECT_GE(ticks, 30);
    EXPECT_EQ(spy.first().first().value<TUpdateReply>().version, QStringLiteral("4.70"));
}

TEST_F(UpdateService, OnlyTheLastRequestIsAnsweredAndNoneAfterTheCheckerIsGone)
{
    server.Answer("/slow", {200, "4.50", 0, 1500, false});
    server.Answer("/fast", {200, "4.70", 0, 0, false});
    auto checker = std::make_unique<TUpdateChecker>();
    QSignalSpy spy(checker.get(), &TUpdateChecker::finished);
    // The second Start replaces the first, so the slow answer, 4.50 after 1500 ms, must never be
    // reported.
    checker->Start(server.Url("/slow"));
    checker->Start(server.Url("/fast"));
    ASSERT_TRUE(testutil::waitUntil([&] { return spy.count() > 0; }));
    // The 2000 ms wait outlasts the slow answer's 1500 ms pause, so a stale reply would show up as
    // a second signal.
    QTest::qWait(2000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<TUpdateReply>().version, QStringLiteral("4.70"));
    // The checker is destroyed with a request in flight; the test passes only if the late answer
    // causes no crash.
    checker->Start(server.Url("/slow"));
    checker.reset();
    QTest::qWait(2000);  // a late answer would reach a deleted checker
}

}  // namespace
