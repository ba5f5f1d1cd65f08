#pragma once
// Printers and print jobs through the CUPS scheduler: the queues, their
// papers, printable areas and resolutions, and jobs streamed to a queue as
// they are produced.
#include "platform/printercaps.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class TCupsConnection;

// Names of the print queues the scheduler offers, and the default queue
// (empty when there is none or the scheduler cannot be reached). Neither
// waits longer than the scheduler's answer time-out.
QStringList CupsQueueNames();
QString CupsDefaultQueue();

// Whether the scheduler answers a request within `ms`: empty when it does or
// when there is no scheduler at all (nothing can wait on it then), else the
// message to show. Asked before the platform's print dialogs open, which
// talk to the scheduler on the user-interface thread without a time-out.
QString CupsSchedulerStalled(int ms);

// The capabilities of one queue, read once from the scheduler (the queue's
// driver description or its IPP attributes). The chosen paper and the
// orientation are kept here and go with the job.
class TCupsPrinterCaps : public TPrinterCaps {
public:
    // Throws EPrinterError with the scheduler's message when the queue does
    // not exist or cannot be asked, or when the scheduler does not answer in
    // time. An empty name means the default queue.
    explicit TCupsPrinterCaps(const QString &queue);

    QString PrinterName() const override { return m_queue; }
    QSize Resolution() const override;
    QSize PhysicalSize() const override;
    QPoint PhysicalOffset() const override;
    QSize PrintableSize() const override;
    QStringList PaperNames() const override;
    std::vector<int> PaperNumbers() const override;
    std::vector<QPoint> PaperSizes() const override;
    int CurrentPaperNumber() const override;
    void SetPaperNumber(int number) override;
    bool Landscape() const override { return m_landscape; }
    void SetLandscape(bool landscape) override { m_landscape = landscape; }
    bool SelectPaperLike(const QString &name, QSizeF mm) override;
    QString CurrentPaperKey() const override;

    // The print system's name of the current paper ("na_letter_8.5x11in"),
    // given to the job so that it prints on that paper.
    QString CurrentMediaName() const;
    // The whole paper in points, as the page is seen (landscape: wider).
    QSizeF PaperPoints() const;
    // Resolution the driver reports, before it is capped for rendering.
    int DeviceDpi() const { return m_deviceDpi; }

    struct Paper {
        QString media;    // print-system name
        QString key;      // the same without the variant ("_borderless")
        bool borderless = false;
        QString name;     // name for people
        int number = 0;   // common paper number or a private one
        int width = 0;    // hundredths of a millimetre, portrait
        int length = 0;
        int left = 0, right = 0, top = 0, bottom = 0;  // unprintable margins, same unit
    };
    const std::vector<Paper> &Papers() const { return m_papers; }
    // The paper of `m_papers` that matches a print-system or driver name
    // ("iso_a4_210x297mm", "A4", "4x6.Borderless") or else a size in
    // millimetres (portrait) within a millimetre; -1 when none does.
    int MatchPaper(const QString &name, QSizeF mm) const;

private:
    const Paper &Current() const;
    void ReadQueue(TCupsConnection &c, const QString &queue);

    QString m_queue;
    std::vector<Paper> m_papers;
    int m_current = 0;
    int m_deviceDpi = 300;
    bool m_landscape = false;
};

// The printer a window starts with: the remembered queue while the scheduler
// still offers it, else the scheduler's default queue. `caps` stays null when
// there is no usable queue; `schedulerAnswered` is false when no scheduler
// could be reached at all (another print system may then be tried). Asks the
// scheduler and may wait for it: call it off the user-interface thread.
struct TStartPrinter {
    std::unique_ptr<TCupsPrinterCaps> caps;
    bool schedulerAnswered = false;
};
TStartPrinter OpenStartPrinter(const QString &remembered);

struct TPrintJobOptions {
    QString queue;        // empty: the default queue
    QString title;        // the job's name in the queue
    int copies = 1;
    bool collate = true;
    QString media;        // print-system paper name; empty: the queue's default
    QString sides;        // "one-sided", "two-sided-long-edge", ...; empty: the queue's default
    QString colorMode;    // "color" or "monochrome"; empty: the queue's default
    // Further options chosen in the print dialog, as name and value pairs.
    QList<QPair<QString, QString>> extra;
    QString format = QStringLiteral("application/pdf");
    // Set from any thread: every call that waits on the scheduler ends.
    const std::atomic<bool> *cancel = nullptr;
};

// Where a print job's document goes, written as it is produced. Apart from
// the scheduler's own job it lets tests record what a job received.
class TPrintSpool {
public:
    virtual ~TPrintSpool() = default;
    // Creates the job and opens its document.
    virtual bool Start(const TPrintJobOptions &options, QString *error) = 0;
    virtual bool Write(const char *data, qint64 size, QString *error) = 0;
    // Sends what the spool still holds of the written data.
    virtual bool Flush(QString *) { return true; }
    // Closes the document; the job prints.
    virtual bool Finish(QString *error) = 0;
    // Withdraws the job: nothing of it stays queued.
    virtual void Cancel() = 0;
    virtual int JobId() const = 0;
    // Asked between pages: false (and why) when the job is no longer
    // wanted, as when it was cancelled on the print server.
    virtual bool CheckJob(QString *) { return true; }
    // The job was cancelled on the print server, not by this program.
    virtual bool CancelledOnServer() const { return false; }
    // Something the user should know of a job that was sent (its printer is
    // paused); empty when there is nothing.
    virtual QString Notice() const { return QString(); }
};

// A job of the CUPS scheduler (create job, send document, cancel job). Not
// bound to a thread, but used from one thread at a time.
class TCupsPrintSpool : public TPrintSpool {
public:
    TCupsPrintSpool();
    ~TCupsPrintSpool() override;
    TCupsPrintSpool(const TCupsPrintSpool &) = delete;
    TCupsPrintSpool &operator=(const TCupsPrintSpool &) = delete;

    bool Start(const TPrintJobOptions &options, QString *error) override;
    bool Write(const char *data, qint64 size, QString *error) override;
    bool Flush(QString *error) override;
    bool Finish(QString *error) override;
    void Cancel() override;
    int JobId() const override { return m_jobId; }
    bool CheckJob(QString *error) override;
    bool CancelledOnServer() const override { return m_cancelledOnServer; }
    QString Notice() const override { return m_notice; }

private:
    void Close();
    // The failure of the job connection's last call; when the job is gone
    // from the server meanwhile, that it was cancelled there.
    QString Failure();
    // The job's state on the server (IPP job-state), 0 when it is not
    // known there any more, -1 when the server did not answer.
    int JobState();

    // The document goes over one connection; questions about the job and the
    // printer, and the cancel, over the other, which stays usable while the
    // first is in the middle of the document.
    std::unique_ptr<TCupsConnection> m_job;
    std::unique_ptr<TCupsConnection> m_status;
    QByteArray m_queue;
    int m_jobId = 0;
    bool m_documentOpen = false;
    bool m_cancelledOnServer = false;
    QString m_notice;
};
