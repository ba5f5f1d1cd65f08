#pragma once
// The print-job sink of the page loop: the pages become a PDF document at the
// paper's exact size that is streamed to the print queue while it is drawn,
// so the printer can start before the last page is done.
#include "output/pageloop.h"
#include "platform/printing/cupsprinter.h"
#include <QSizeF>
#include <memory>

class QPdfWriter;
class TSpoolDevice;

// Quality of the photographs in a print job. They are encoded once, where
// they are decoded, at the quality the PDF writer gives the pictures it
// encodes itself: a printed photograph must not lose detail that the
// printer's resolution still shows, and the queue's filters decode it once
// more anyway.
constexpr int kPrintPictureJpegQuality = 94;

class TPrintSink : public TPageSink {
public:
    // `spool` is not owned and must outlive the sink. `paperPoints` is the
    // whole paper as the page is seen.
    TPrintSink(TPrintSpool &spool, TPrintJobOptions options, QSizeF paperPoints);
    ~TPrintSink() override;

    bool BeginDocument(const TSinkDocument &doc, QString *error) override;
    QPainter *BeginPage(int page, QString *error) override;
    bool EndPage(int page, QString *error) override;
    bool Finish(QStringList *files, QString *error) override;
    void Abort() override;
    int PictureJpegQuality() const override { return kPrintPictureJpegQuality; }
    void KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic) override;

    // Pictures put in place of their marks by the finished job.
    int PicturesPlaced() const { return m_placed; }
    // Bytes handed to the queue so far, and after how many pages the first
    // of them arrived (for measuring how soon the printer can start).
    qint64 BytesSent() const;

private:
    bool DeviceError(QString *error) const;
    void Close();

    TPrintSpool &m_spool;
    TPrintJobOptions m_options;
    QSizeF m_paper;
    int m_first = 0;
    int m_placed = 0;
    bool m_started = false;
    std::unique_ptr<TSpoolDevice> m_device;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
};

struct TPrintJob {
    int firstPage = 0;  // 0-based, inclusive
    int lastPage = -1;  // -1: the layout's last page
    int copies = 1;
    bool collate = true;
    QString title;      // the job's name in the queue
    QString sides;      // print-system values; empty: the queue's default
    QString colorMode;
    QList<QPair<QString, QString>> extraOptions;  // further options of the print dialog
    std::function<void(int, int)> progress;
    std::function<void(int)> pageStarted;
    const std::atomic<bool> *cancel = nullptr;
};

// The queue a job goes to and its paper.
struct TPrintTarget {
    QString queue;       // empty: the default queue
    QString media;       // print-system paper name; empty: the queue's default
    QSizeF paperPoints;  // the whole paper as the page is seen
};

// The target for the current settings of `printer`: its queue and paper.
TPrintTarget PrintTargetFor(const TPrinterCaps &printer);

// Prints pages of the layout prepared for the printer (PrepareOutputLayout
// with aoPrinter and the same capabilities) on its queue. Copies and
// collation are left to the print system: every page is drawn once. On an
// error or a cancel the job is withdrawn from the queue; a cancel also ends
// at once any call waiting on the print server. A job cancelled on the print
// server stops at the next page and says so; `notice` receives what the
// user should know of a job sent (a paused printer). `spool` replaces the
// scheduler's job (tests). Needs no window and may run on a worker thread.
TExportResult PrintLayout(TAppState &app, const TPrintJob &job, const TPrintTarget &target,
                          TPrintSpool *spool = nullptr, QString *notice = nullptr);
