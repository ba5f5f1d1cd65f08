/*
 * Runs one GET on a network manager and event loop of its own on the calling thread, streaming the
 * body into the sink in chunks while a deadline, a stop poll and the size limit can each abort the
 * reply. The handlers only set flags and abort; after the loop, the flags become a single outcome,
 * checked in a fixed order so that a stop or a timeout wins over the error the abort itself leaves
 * on the reply. The QByteArray form writes through a QBuffer into the caller's array.
 */
#include "platform/httpfetch.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(THttp)
};

bool IsSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Bytes taken from the reply at once; also the most the reply buffers, so a
// long answer never piles up in memory.
constexpr qint64 kChunk = 64 * 1024;

THttpResult Fetch(const QUrl &url, QIODevice &sink, const THttpOptions &o)
{
    THttpResult r;
    const QString scheme = url.scheme().toLower();
    const bool https = scheme == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!https && (o.httpsOnly || scheme != QLatin1String("http")))) {
        r.outcome = THttpResult::hrBadAddress;
        r.error = o.httpsOnly ? Tr::tr("Only https:// addresses can be used: %1").arg(url.toDisplayString())
                              : Tr::tr("Not a web address: %1").arg(url.toDisplayString());
        return r;
    }

    QNetworkAccessManager nam;
    // Neither cookies nor a cache: each download stands alone.
    nam.setCookieJar(nullptr);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, o.userAgent);
    // Qt would otherwise tell the server the user's language.
    req.setRawHeader("Accept-Language", "*");
    // Redirects are followed, at most five, but never from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    if (o.ssl)
        req.setSslConfiguration(*o.ssl);

    // Declared after the manager, so the reply is deleted before it.
    std::unique_ptr<QNetworkReply> reply(nam.get(req));
    reply->setReadBufferSize(kChunk);
    bool timedOut = false, tooLarge = false, writeFailed = false, stopped = false;

    auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // Once: a reply aborted twice complains.
    bool aborted = false;
    qint64 discarded = 0;
    auto abort = [&] {
        if (!aborted && !reply->isFinished()) {
            aborted = true;
            reply->abort();
        }
    };
    auto drain = [&] {
        if (!IsSuccess(status())) {
            // The body of an error page is of no use: a short one is let
            // through unread, a long one cut off.
            if (status() != 0) {
                // Up to one chunk of an error page is skipped unread; once more than 64 KiB has
                // been dropped, the reply is aborted. With no status yet (0), nothing is read or
                // dropped.
                discarded += reply->skip(reply->bytesAvailable());
                if (discarded > kChunk)
                    abort();
            }
            return;
        }
        while (reply->bytesAvailable() > 0) {
            // With the default limit of 4096 bytes, the first read takes 4096 bytes; if more is
            // waiting, the next pass finds no room and cuts or fails. A body of exactly the limit
            // ends without being marked as truncated.
            const qint64 room = o.maxBytes - r.bytes;
            if (room <= 0) {
                if (o.truncate)
                    r.truncated = true;
                else
                    tooLarge = true;
                abort();
                return;
            }
            const QByteArray chunk = reply->read(std::min(room, kChunk));
            if (sink.write(chunk) != chunk.size()) {
                writeFailed = true;
                abort();
                return;
            }
            r.bytes += chunk.size();
        }
    };

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length over the limit fails the download before any body is read, but only
        // when truncating is off.
        if (!o.truncate && IsSuccess(status()) && length.isValid() && length.toLongLong() > o.maxBytes) {
            tooLarge = true;
            abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        abort();
    });
    // A zero or negative timeout becomes 1 ms.
    deadline.start(std::max(1, o.timeoutMs));
    QTimer poll;
    if (o.stopped) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (o.stopped()) {
                stopped = true;
                abort();
            }
        });
        // The stop function is asked every 50 ms.
        poll.start(50);
    }
    // The loop runs only while the reply is still unfinished.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    poll.stop();
    // Takes what arrived after the last readyRead, unless the download was already stopped, failed
    // or cut.
    if (!timedOut && !stopped && !tooLarge && !writeFailed && !r.truncated && reply->error() == QNetworkReply::NoError)
        drain();

    r.status = status();
    // A stop is reported before anything else, with no message.
    if (stopped) {
        r.outcome = THttpResult::hrStopped;
    } else if (timedOut) {
        r.outcome = THttpResult::hrTimeout;
        r.error = Tr::tr("The server %1 did not answer in time.").arg(url.host());
    } else if (tooLarge) {
        r.outcome = THttpResult::hrTooLarge;
        r.error = Tr::tr("The file at %1 is larger than %2 MB.")
                      .arg(url.toDisplayString())
                      .arg(o.maxBytes / (1024 * 1024));
    } else if (writeFailed) {
        r.outcome = THttpResult::hrWriteFailed;
        r.error = sink.errorString();
    } else if (r.status != 0 && !IsSuccess(r.status)) {
        r.outcome = THttpResult::hrStatus;
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        r.error = Tr::tr("The server answered %1 %2.").arg(r.status).arg(reason).trimmed();
    } else if (!r.truncated && reply->error() != QNetworkReply::NoError) {
        // A cut download aborted its own reply, so the resulting cancel error does not count as a
        // failure here.
        r.outcome = THttpResult::hrNetwork;
        r.error = reply->errorString();
    } else if (r.status == 0) {
        // No error and no status: nothing usable came back.
        r.outcome = THttpResult::hrNetwork;
        r.error = Tr::tr("The server sent no answer.");
    } else {
        r.outcome = THttpResult::hrOk;
    }
    return r;
}

}  // namespace

THttpResult HttpGet(const QUrl &url, QIODevice &sink, const THttpOptions &options)
{
    const THttpResult r = Fetch(url, sink, options);
    // This thread may run no event loop of its own: what the manager left
    // for later deletion goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

THttpResult HttpGet(const QUrl &url, QByteArray &body, const THttpOptions &options)
{
    body.clear();
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    return HttpGet(url, buffer, options);
}
