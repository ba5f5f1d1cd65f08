#pragma once
// Printers and print jobs through the CUPS scheduler: the queues, their
// papers, printable areas and resolutions, and jobs streamed to a queue as
// they are produced.
#include "platform/printercaps.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Names of the print queues the scheduler offers, and the default queue
// (empty when there is none or the scheduler cannot be reached).
QStringList CupsQueueNames();
QString CupsDefaultQueue();

// The capabilities of one queue, read once from the scheduler (the queue's
// driver description or its IPP attributes). The chosen paper and the
// orientation are kept here and go with the job.
class TCupsPrinterCaps : public TPrinterCaps {
public:
    // Throws EPrinterError with the scheduler's message when the queue does
    // not exist or cannot be asked. An empty name means the default queue.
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

    // The print system's name of the current paper ("na_letter_8.5x11in"),
    // given to the job so that it prints on that paper.
    QString CurrentMediaName() const;
    // The whole paper in points, as the page is seen (landscape: wider).
    QSizeF PaperPoints() const;
    // Resolution the driver reports, before it is capped for rendering.
    int DeviceDpi() const { return m_deviceDpi; }

    struct Paper {
        QString media;    // print-system name
        QString name;     // name for people
        int number = 0;   // common paper number or a private one
        int width = 0;    // hundredths of a millimetre, portrait
        int length = 0;
        int left = 0, right = 0, top = 0, bottom = 0;  // unprintable margins, same unit
    };
    const std::vector<Paper> &Papers() const { return m_papers; }

private:
    const Paper &Current() const;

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
    QString format = QStringLiteral("application/pdf");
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

private:
    void Close();

    struct THttp;
    std::unique_ptr<THttp> m_http;
    QByteArray m_queue;
    int m_jobId = 0;
    bool m_documentOpen = false;
};
