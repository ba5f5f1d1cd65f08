#pragma once
// A connection to the CUPS scheduler on which no call waits without end: a
// scheduler that stops answering (stopped, swapping, a network queue behind a
// dead link) ends the call after a time-out with a message that says so, and
// a cancel flag set from any thread ends a waiting call at once.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

typedef struct _http_s http_t;

// How long calls to the scheduler may wait. Tests shorten them.
struct TCupsTimeouts {
    std::atomic<int> connectMs{5000};  // reaching the scheduler
    std::atomic<int> answerMs{15000};  // an answer to one request
    std::atomic<int> writeMs{30000};   // a piece of a print document taken in
    std::atomic<int> cancelMs{3000};   // withdrawing a job after a failure
};
TCupsTimeouts &CupsTimeouts();

class TCupsConnection {
public:
    // `cancel` (may be null) ends any waiting call when it is set.
    explicit TCupsConnection(const std::atomic<bool> *cancel = nullptr);
    ~TCupsConnection();
    TCupsConnection(const TCupsConnection &) = delete;
    TCupsConnection &operator=(const TCupsConnection &) = delete;

    // Connects to the scheduler of this thread's settings (CUPS_SERVER,
    // client.conf); false with the reason in `error`.
    bool Open(QString *error);
    bool IsOpen() const { return m_http != nullptr; }
    void Close();
    http_t *Http() const { return m_http; }

    // The calls after this one may wait `ms` in all (until the next Arm).
    void Arm(int ms);
    // The cancel flag no longer ends calls (for the call that withdraws a
    // job the user cancelled).
    void IgnoreCancel() { m_cancel = nullptr; }
    bool CancelRequested() const { return m_cancel && m_cancel->load(); }

    // Why the last call failed: the time-out, the cancel (empty text), or
    // the scheduler's own message.
    bool TimedOut() const { return m_timedOut; }
    bool Cancelled() const { return m_cancelled; }
    QString Failure() const;

    // The IPP address of a queue on this scheduler.
    static QByteArray QueueUri(const QString &queue);

private:
    static int OnWait(http_t *http, void *self);

    const std::atomic<bool> *m_cancel;
    http_t *m_http = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_timedOut = false;
    bool m_cancelled = false;
};

// The texts of the print system's failures that the program words itself.
QString CupsNoAnswerText();
QString CupsJobCancelledText();
