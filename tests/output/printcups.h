#pragma once
// The CUPS schedulers the printing tests print to: the one test.sh started,
// or one of the test process's own, and what its PDF queue made of a job.
#include "common/testutil.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

// The scheduler the tests print to: the one the test script started, or one
// of this process's own.
struct TCupsEnv {
    QString skip;
    QString queue;
    QString outDir;
    std::unique_ptr<QTemporaryDir> own;
};

inline TCupsEnv &Env()
{
    static TCupsEnv env;
    return env;
}

inline QString Script()
{
    return QStringLiteral(SC_TEST_SOURCE_DIR "/../scripts/cups-server.sh");
}

inline void StartCups()
{
    TCupsEnv &e = Env();
    if (!e.queue.isEmpty() || !e.skip.isEmpty())
        return;
    if (qEnvironmentVariableIsSet("SC_CUPS_SKIP")) {
        e.skip = qEnvironmentVariable("SC_CUPS_SKIP");
        return;
    }
    if (qEnvironmentVariableIsSet("SC_CUPS_QUEUE") && qEnvironmentVariableIsSet("CUPS_SERVER")) {
        e.queue = qEnvironmentVariable("SC_CUPS_QUEUE");
        e.outDir = qEnvironmentVariable("SC_CUPS_OUT");
        return;
    }
    e.own = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sc-cups-XXXXXX"));
    // The scheduler's filters run as another user and must reach the spool.
    QFile::setPermissions(e.own->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    QString out;
    const QString dir = e.own->path() + QStringLiteral("/cups");
    if (testutil::runTool(Script(), {QStringLiteral("start"), dir}, &out) != 0) {
        e.skip = QStringLiteral("scripts/cups-server.sh failed");
        return;
    }
    static const QRegularExpression line(QStringLiteral("^export (\\w+)='?([^']*)'?$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        qputenv(m.captured(1).toUtf8().constData(), m.captured(2).toUtf8());
    }
    if (qEnvironmentVariableIsSet("SC_CUPS_SKIP")) {
        e.skip = qEnvironmentVariable("SC_CUPS_SKIP");
        return;
    }
    e.queue = qEnvironmentVariable("SC_CUPS_QUEUE");
    e.outDir = qEnvironmentVariable("SC_CUPS_OUT");
    // libcups reads the server's address once per thread.
    cupsSetServer(qgetenv("CUPS_SERVER").constData());
}

inline void StopOwnCups()
{
    TCupsEnv &e = Env();
    if (e.own) {
        testutil::runTool(Script(), {QStringLiteral("stop"), e.own->path() + QStringLiteral("/cups")});
        e.own.reset();
        e.queue.clear();
    }
}

inline bool JobActive(int id)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    bool found = false;
    for (int i = 0; i < n; ++i)
        found = found || jobs[i].id == id;
    cupsFreeJobs(n, jobs);
    return found;
}

// The file the PDF queue made of the job titled `title` (its name begins with
// the title), once the job has left the queue; empty when there is none.
inline QString WaitForOutput(int jobId, const QString &title)
{
    QElapsedTimer t;
    t.start();
    while (JobActive(jobId) && t.elapsed() < 90000)
        QThread::msleep(100);
    const QStringList files =
        QDir(Env().outDir).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
    return files.isEmpty() ? QString() : QDir(Env().outDir).filePath(files.first());
}

inline QString Pdfinfo(const QString &pdf, const QString &key)
{
    QString out;
    testutil::runTool(QStringLiteral("pdfinfo"), {pdf}, &out);
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                QRegularExpression::MultilineOption);
    return re.match(out).captured(1).trimmed();
}

// Page `page` (1-based) of `pdf` rendered at `dpi`.
inline QImage RenderPdfPage(const QString &pdf, int page, int dpi, const QString &scratch)
{
    const QString prefix = QDir(scratch).filePath(QStringLiteral("page%1").arg(page));
    testutil::runTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}


// Tests that print to the scheduler of Env(), skipped without one.
class TCupsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartCups(); }
    static void TearDownTestSuite() { StopOwnCups(); }
    void SetUp() override
    {
        if (!Env().skip.isEmpty())
            GTEST_SKIP() << "no CUPS scheduler to print to: " << Env().skip.toStdString();
    }
};

// A scheduler of the test's own, for tests that stop it (SIGSTOP) or change
// its queues: others printing meanwhile are not held up. This thread talks
// to it until the object goes.
class TPrivateCups {
public:
    TPrivateCups()
    {
        if (!m_tmp.isValid()) {
            skip = QStringLiteral("no temporary folder");
            return;
        }
        QFile::setPermissions(m_tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
        QString out;
        if (testutil::runTool(Script(), {QStringLiteral("start"), Dir()}, &out) != 0) {
            skip = QStringLiteral("scripts/cups-server.sh failed");
            return;
        }
        static const QRegularExpression line(QStringLiteral("^export (\\w+)='?([^']*)'?$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("SC_CUPS_SKIP"))
                skip = m.captured(2);
            else if (m.captured(1) == QLatin1String("CUPS_SERVER"))
                server = m.captured(2);
            else if (m.captured(1) == QLatin1String("SC_CUPS_QUEUE"))
                queue = m.captured(2);
            else if (m.captured(1) == QLatin1String("SC_CUPS_OUT"))
                outDir = m.captured(2);
        }
        if (skip.isEmpty() && server.isEmpty())
            skip = QStringLiteral("the scheduler gave no address");
        if (skip.isEmpty())
            cupsSetServer(server.toUtf8().constData());
        QFile pidFile(Dir() + QStringLiteral("/cupsd.pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            m_pid = pidFile.readAll().trimmed().toLongLong();
    }
    ~TPrivateCups()
    {
        Thaw();
        cupsSetServer(nullptr);
        testutil::runTool(Script(), {QStringLiteral("stop"), Dir()});
    }
    // Stops and resumes the scheduler's process.
    void Freeze() { Signal(SIGSTOP); }
    void Thaw() { Signal(SIGCONT); }
    // A command of the print system run against this scheduler.
    int Run(const QString &program, const QStringList &args)
    {
        const QByteArray before = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", server.toUtf8());
        const int rc = testutil::runTool(program, args);
        if (before.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", before);
        return rc;
    }

    QString skip, server, queue, outDir;

private:
    QString Dir() const { return m_tmp.path() + QStringLiteral("/cups"); }
    void Signal(int sig)
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), sig);
    }
    QTemporaryDir m_tmp{QDir::tempPath() + QStringLiteral("/sc-cups-XXXXXX")};
    qint64 m_pid = 0;
};
