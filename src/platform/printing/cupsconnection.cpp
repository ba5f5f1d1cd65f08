/*
 * Wraps one CUPS http connection so that no wait is endless. Open connects and installs OnWait,
 * which CUPS calls every kWaitSlice seconds while a call waits; it stops the wait once the cancel
 * flag is set or the deadline from Arm has passed, and records which. The constructor arms the
 * answer time-out. Failure then turns those flags, or the CUPS and socket errors, into text.
 */
#include "platform/printing/cupsconnection.h"
#include <QCoreApplication>
#include <cups/cups.h>
#include <cstring>

namespace {

// How often a waiting call looks at its deadline and the cancel flag.
constexpr double kWaitSlice = 0.2;

}  // namespace

TCupsTimeouts &CupsTimeouts()
{
    // One instance for the whole program, built on first use; its fields are atomic so any thread
    // may change them.
    static TCupsTimeouts timeouts;
    return timeouts;
}

QString CupsNoAnswerText()
{
    return QCoreApplication::translate("Printer", "The print server does not answer.");
}

QString CupsJobCancelledText()
{
    return QCoreApplication::translate("Printer", "The job was cancelled on the print server.");
}

TCupsConnection::TCupsConnection(const std::atomic<bool> *cancel) : m_cancel(cancel)
{
    Arm(CupsTimeouts().answerMs);
}

TCupsConnection::~TCupsConnection()
{
    Close();
}

void TCupsConnection::Close()
{
    if (m_http)
        httpClose(m_http);
    m_http = nullptr;
}

bool TCupsConnection::Open(QString *error)
{
    // Closing first keeps a second Open from holding on to the earlier handle.
    Close();
    m_timedOut = m_cancelled = false;
    // The connect itself has a time-out of its own; the cancel flag cannot
    // reach it, but a local scheduler accepts at once even when stopped.
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          CupsTimeouts().connectMs, nullptr);
    if (!m_http) {
        if (error) {
            const char *why = cupsLastErrorString();
            *error = QCoreApplication::translate("Printer", "The print server cannot be reached: %1")
                         .arg(why && *why ? QString::fromUtf8(why) : QStringLiteral("?"));
        }
        return false;
    }
    // From here on, OnWait returning 0 ends the wait and returning 1 keeps it going.
    httpSetTimeout(m_http, kWaitSlice, &TCupsConnection::OnWait, this);
    return true;
}

void TCupsConnection::Arm(int ms)
{
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    m_timedOut = m_cancelled = false;
}

int TCupsConnection::OnWait(http_t *, void *self)
{
    auto *c = static_cast<TCupsConnection *>(self);
    // The cancel flag is checked before the deadline, so a call that was both cancelled and late
    // reports the cancel, with empty text.
    if (c->m_cancel && c->m_cancel->load()) {
        c->m_cancelled = true;
        return 0;
    }
    if (std::chrono::steady_clock::now() >= c->m_deadline) {
        c->m_timedOut = true;
        return 0;
    }
    return 1;
}

QString TCupsConnection::Failure() const
{
    if (m_cancelled)
        return QString();
    if (m_timedOut)
        return CupsNoAnswerText();
    const char *text = cupsLastErrorString();
    // IPP statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are successes, so their text is not
    // reported.
    if (text && *text && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString::fromUtf8(text);
    if (m_http && httpError(m_http) != 0)
        return QString::fromLocal8Bit(strerror(httpError(m_http)));
    return QCoreApplication::translate("Printer", "The print system did not answer.");
}

QByteArray TCupsConnection::QueueUri(const QString &queue)
{
    char uri[HTTP_MAX_URI];
    const QByteArray name = queue.toUtf8();
    // The host is always localhost, and HTTP_URI_CODING_ALL encodes the queue name inside the
    // path.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    return QByteArray(uri);
}
