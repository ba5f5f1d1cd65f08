/*
 * Turns the version service's reply into a verdict and runs the download off the user-interface
 * thread. Start hands an HTTPS GET to the global thread pool, and the worker reads the version
 * text from the first line of the body. The worker then posts the reply to the checker's thread,
 * which emits finished only for the latest request. A shared Relay lets workers outlive the
 * checker.
 */
#include "app/updatecheck.h"
#include "platform/httpfetch.h"
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <mutex>

QString ExtractVersionText(const QString &text)
{
    int n = 0;
    // isDigit also accepts non-ASCII digits, so the code-point test keeps the run to ASCII;
    // "4.70beta" gives "4.70", "beta" gives "".
    while (n < text.size() && (text.at(n).isDigit() || text.at(n) == QLatin1Char('.')) &&
           text.at(n).unicode() < 128)
        ++n;
    return text.left(n);
}

QString FirstLineOf(const QByteArray &reply)
{
    qsizetype end = 0;
    // Stopping at either \r or \n means "5.0\r\nnotes" yields "5.0".
    while (end < reply.size() && reply.at(end) != '\n' && reply.at(end) != '\r')
        ++end;
    return QString::fromUtf8(reply.left(end));
}

namespace {

// The parts of a version text as numbers; nullopt when a part is not a
// whole number of at most nine digits.
std::optional<QList<int>> VersionParts(const QString &version)
{
    QList<int> parts;
    for (const QString &p : version.split(QLatin1Char('.'))) {
        if (p.size() > 9)
            return std::nullopt;
        bool ok = true;
        // An empty part, as in "4." or "", counts as 0 rather than failing.
        const int v = p.isEmpty() ? 0 : p.toInt(&ok);
        if (!ok)
            return std::nullopt;
        parts.append(v);
    }
    return parts;
}

}  // namespace

bool IsUsableVersion(const QString &version)
{
    const auto parts = VersionParts(version);
    return parts && std::any_of(parts->begin(), parts->end(), [](int v) { return v != 0; });
}

int CompareVersions(const QString &a, const QString &b)
{
    const QList<int> pa = VersionParts(a).value_or(QList<int>());
    const QList<int> pb = VersionParts(b).value_or(QList<int>());
    // A text that fails to parse compares as all zeros, and the shorter list is padded with 0, so
    // "4.68" equals "4.68.0".
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i] : 0;
        const int y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

TUpdateVerdict EvaluateUpdate(const QString &installed, const QString &reported)
{
    TUpdateVerdict v;
    const QString mine = ExtractVersionText(installed);
    if (!IsUsableVersion(reported)) {
        v.panel = upNoVersionInfo;
        v.currentText = QStringLiteral("?");
        return v;
    }
    const int c = CompareVersions(reported, mine);
    if (c > 0) {
        v.panel = upNewVersion;
        v.currentText = reported;
        v.currentBold = true;
    } else {
        v.panel = upAlreadyCurrent;
        // An older release on the service: this copy is the current one.
        v.currentText = c < 0 ? mine : reported;
    }
    return v;
}

bool UpdateCheckDue(const QDateTime &lastCheck, const QDateTime &now)
{
    if (!lastCheck.isValid())
        return true;
    // Counts whole calendar days and ignores the time. With the last check on the 1st, a check on
    // the 8th gives 7 and is due, while one on the 7th gives 6 and is not.
    return lastCheck.date().daysTo(now.date()) > 6;
}

// Shared by the checker and its workers: a worker that finishes after the
// checker is gone finds `owner` null and reports nothing; one that finishes
// while it lives posts under the lock (posted events die with their object).
struct TUpdateChecker::Relay {
    std::mutex lock;
    TUpdateChecker *owner = nullptr;
    std::atomic<bool> gone{false};
};

TUpdateChecker::TUpdateChecker(QObject *parent) : QObject(parent), m_relay(std::make_shared<Relay>())
{
    // Registers TUpdateReply so the finished signal can carry it through queued connections.
    qRegisterMetaType<TUpdateReply>();
    m_relay->owner = this;
}

TUpdateChecker::~TUpdateChecker()
{
    // Taking the lock waits for a worker that is posting. After it, workers see a null owner, and
    // gone makes a running download stop.
    std::lock_guard<std::mutex> guard(m_relay->lock);
    m_relay->owner = nullptr;
    m_relay->gone = true;
}

QByteArray TUpdateChecker::UserAgent()
{
    return QByteArrayLiteral("Sheetcrafter/") + QByteArray(SC_VERSION);
}

void TUpdateChecker::Start(const QUrl &url)
{
    // Each start gets a new number, and a reply whose number is no longer current is dropped in
    // the queued call. m_running then stays true until the latest reply arrives.
    const quint64 request = ++m_request;
    m_running = true;
    THttpOptions o;
    o.maxBytes = MaxReplyBytes;
    o.truncate = true;
    o.timeoutMs = m_timeoutMs;
    o.httpsOnly = true;
    o.userAgent = UserAgent();
    std::shared_ptr<Relay> relay = m_relay;
    // The worker keeps its own reference to the Relay, so the stop test and the lock stay valid
    // after the checker is destroyed.
    o.stopped = [relay] { return relay->gone.load(); };
    QThreadPool::globalInstance()->start([relay, request, url, o] {
        QByteArray body;
        const THttpResult r = HttpGet(url, body, o);
        TUpdateReply reply;
        reply.ok = r.ok();
        reply.error = r.error;
        if (r.ok())
            reply.version = ExtractVersionText(FirstLineOf(body));
        // Holding the lock while posting keeps the checker from being destroyed between the owner
        // test and invokeMethod.
        std::lock_guard<std::mutex> guard(relay->lock);
        if (!relay->owner)
            return;
        TUpdateChecker *owner = relay->owner;
        QMetaObject::invokeMethod(
            owner,
            [owner, request, reply] {
                if (request != owner->m_request)
                    return;
                owner->m_running = false;
                emit owner->finished(reply);
            },
            Qt::QueuedConnection);
    });
}
