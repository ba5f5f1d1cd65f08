#pragma once
// Asking the version service whether a newer release exists.
//
// The service answers a GET with plain text whose first line begins with the
// number of the current release ("4.70", "4.70beta", "5.0\nnotes..."). The
// download runs on a worker thread (platform/httpfetch.h); the answer comes
// back to the checker's thread by a queued signal.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <QSslConfiguration>

// The leading run of digits and dots of `text` ("4.70beta" gives "4.70").
QString ExtractVersionText(const QString &text);
// The first line of a reply (up to the first line break, which is not part
// of it), read as UTF-8.
QString FirstLineOf(const QByteArray &reply);
// Whether a version text names a release: at least one part that is not 0,
// and every part a whole number of at most nine digits. "", ".", "0.0" and a
// run of fifty digits name none.
bool IsUsableVersion(const QString &version);
// Compares dot-separated parts one by one as whole numbers, a missing or
// empty part counting as 0: 4.70 > 4.68, 5.0 > 4.68, 4.68 = 4.68.0,
// 10.0 > 9.9. Negative, 0 or positive as a < b, a = b, a > b.
int CompareVersions(const QString &a, const QString &b);

// What the dialog shows after a check.
enum TUpdatePanel { upBlank, upAlreadyCurrent, upNewVersion, upNoVersionInfo };
struct TUpdateVerdict {
    TUpdatePanel panel = upNoVersionInfo;
    QString currentText;  // "Current version:" value
    bool currentBold = false;
    bool newer() const { return panel == upNewVersion; }
};
// `installed` is the program's own version text, `reported` the version text
// from the service (empty when none came back).
TUpdateVerdict EvaluateUpdate(const QString &installed, const QString &reported);

// The automatic check is due when the last one lies more than six whole days
// before `now` (never checked counts as long ago).
bool UpdateCheckDue(const QDateTime &lastCheck, const QDateTime &now);

struct TUpdateReply {
    bool ok = false;      // the service answered with 2xx
    QString version;      // ExtractVersionText of the first line
    QString error;        // why nothing usable came (for diagnostics)
};

class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit TUpdateChecker(QObject *parent = nullptr);
    ~TUpdateChecker() override;

    // The whole request may take this long (default 10 s).
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    int Timeout() const { return m_timeoutMs; }
    // Starts one request; an answer to an earlier one is dropped.
    void Start(const QUrl &url);
    bool Running() const { return m_running; }

    // The user agent sent: "Sheetcrafter/VERSION".
    static QByteArray UserAgent();
    // Only the first bytes of a reply are read.
    static constexpr qint64 MaxReplyBytes = 4096;

signals:
    void finished(const TUpdateReply &reply);

private:
    struct Relay;
    int m_timeoutMs = 10000;
    quint64 m_request = 0;
    bool m_running = false;
    std::shared_ptr<Relay> m_relay;
};

Q_DECLARE_METATYPE(TUpdateReply)
