#pragma once
// HTTP(S) downloads for worker threads.
//
// HttpGet blocks the thread that calls it until the answer is in, the limit
// is reached or the time is up. It runs its own event loop on that thread,
// so it must never be called on the user-interface thread: windows start it
// on a worker (QtConcurrent) and take the result by a queued signal.
//
// Certificates are checked as the default SSL configuration says; nothing
// here turns a check off. Whoever must trust another authority (a packager's
// own service, a test server) adds it to the configuration in the options.
#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QIODevice;

struct THttpOptions {
    // The bytes the body may have. What happens beyond it: see `truncate`.
    qint64 maxBytes = 4096;
    // True: the body is cut at maxBytes and the download counts as done.
    // False: a longer body (announced or received) fails the download.
    bool truncate = true;
    // The whole download, connection and handshake included.
    int timeoutMs = 10000;
    // Only https:// addresses are fetched when set.
    bool httpsOnly = false;
    QByteArray userAgent;
    // Unset: QSslConfiguration::defaultConfiguration().
    std::optional<QSslConfiguration> ssl;
    // Asked now and then; true gives the download up.
    std::function<bool()> stopped;
};

struct THttpResult {
    enum Outcome {
        hrOk,           // a 2xx answer, body delivered (cut at the limit when truncating)
        hrBadAddress,   // not an http(s) address (or not https when asked)
        hrNetwork,      // no connection, refused, TLS failure, name not found
        hrStatus,       // the server answered with a status outside 2xx
        hrTooLarge,     // the body is over the limit and truncating was not asked for
        hrTimeout,
        hrStopped,
        hrWriteFailed,  // the sink would not take the bytes
    };
    Outcome outcome = hrNetwork;
    int status = 0;       // HTTP status, 0 when none came
    qint64 bytes = 0;     // bytes of the body delivered
    bool truncated = false;
    QString error;        // what went wrong, for the user (empty when ok)
    bool ok() const { return outcome == hrOk; }
};

// Downloads `url` into `sink` (open for writing). Never on the user-interface
// thread (see above).
THttpResult HttpGet(const QUrl &url, QIODevice &sink, const THttpOptions &options);
// The same into memory.
THttpResult HttpGet(const QUrl &url, QByteArray &body, const THttpOptions &options);
