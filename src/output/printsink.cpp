/*
 * Streams the print job as it is drawn. BeginDocument starts the spool job and builds a QPdfWriter
 * that writes into a TSpoolDevice; the device passes each byte through a TPdfMarkStream to the
 * spool. One QPainter draws every page. EndPage flushes the pages drawn so far and checks for
 * device errors and server cancels. Finish ends the painter and writer, completes the mark stream,
 * then finishes the spool; Abort swallows further output and cancels the spool. PrintTargetFor
 * derives the queue and paper, and PrintLayout runs the page loop and turns a failure caused by a
 * cancel into a cancel result.
 */
#include "output/printsink.h"
#include "engine/appstate.h"
#include "output/pdfstream.h"
#include "platform/printing/cupsconnection.h"
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <utility>

// Hands what the PDF writer produces to the print job as it comes, with the
// pictures encoded ahead put in place of their marks on the way. After an
// error, or once the job is being withdrawn, everything is swallowed.
class TSpoolDevice : public QIODevice {
public:
    // The output only counts bytes the spool accepted, so Sent() is what has reached the queue.
    explicit TSpoolDevice(TPrintSpool &spool)
        : m_spool(spool),
          m_stream([this](const char *data, qint64 size, QString *error) {
              if (!m_spool.Write(data, size, error))
                  return false;
              m_sent += size;
              return true;
          })
    {
    }
    bool isSequential() const override { return true; }
    void Discard() { m_discard = true; }
    void Keep(const std::shared_ptr<const TEncodedPicture> &pic) { m_stream.Keep(pic); }
    // Sends what is complete, so that the pages drawn so far reach the
    // queue.
    bool Flush()
    {
        // While discarding, this reports success without touching the stream or the spool. The
        // spool is flushed only after the stream flushed, and its failure reason is kept in
        // m_flushError.
        return m_discard || (m_stream.Flush() && m_spool.Flush(&m_flushError));
    }
    bool Finish() { return m_stream.Finish(); }
    // The mark stream's error wins. Only when the stream is fine does the last spool flush error
    // count; an empty result means no error.
    QString Error() const { return m_stream.Failed() ? m_stream.Error() : m_flushError; }
    qint64 Sent() const { return m_sent; }
    int Placed() const { return m_stream.Placed(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_discard)
            m_stream.Write(data, size);  // a failure is reported by the sink at the next page
        // The full size is always claimed, so the writer never sees a short write.
        return size;
    }

private:
    TPrintSpool &m_spool;
    TPdfMarkStream m_stream;
    QString m_flushError;
    qint64 m_sent = 0;
    bool m_discard = false;
};

// Nothing is started here; the spool job begins in BeginDocument.
TPrintSink::TPrintSink(TPrintSpool &spool, TPrintJobOptions options, QSizeF paperPoints)
    : m_spool(spool), m_options(std::move(options)), m_paper(paperPoints)
{
}

TPrintSink::~TPrintSink()
{
    // Finish and Abort clear m_started, so only a job left open is withdrawn here.
    if (m_started)
        Abort();
}

qint64 TPrintSink::BytesSent() const
{
    return m_device ? m_device->Sent() : 0;
}

bool TPrintSink::BeginDocument(const TSinkDocument &doc, QString *error)
{
    // Kept so that BeginPage knows which page is the one the writer opens by itself.
    m_first = doc.first;
    if (!m_spool.Start(m_options, error))
        return false;
    // This is set as soon as the spool job exists, so a failure later in this method still leads
    // to Abort in the destructor.
    m_started = true;
    m_device = std::make_unique<TSpoolDevice>(m_spool);
    m_device->open(QIODevice::WriteOnly);
    m_pdf = std::make_unique<QPdfWriter>(m_device.get());
    m_pdf->setCreator(QStringLiteral("Sheetcrafter"));
    m_pdf->setTitle(m_options.title);
    m_pdf->setResolution(doc.dpi);
    // For example, paper of 842x595 points is landscape: it is turned into 595x842 and given a
    // Landscape orientation.
    QSizeF pts = m_paper;
    const bool landscape = pts.width() > pts.height();
    if (landscape)
        pts.transpose();
    // ExactMatch keeps the paper's exact point size, and zero margins let the page cover the whole
    // paper.
    m_pdf->setPageLayout(QPageLayout(QPageSize(pts, QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_pdf.get())) {
        *error = QStringLiteral("the print document could not be started");
        return false;
    }
    return true;
}

bool TPrintSink::DeviceError(QString *error) const
{
    if (m_device->Error().isEmpty())
        return false;
    *error = m_device->Error();
    return true;
}

QPainter *TPrintSink::BeginPage(int page, QString *error)
{
    // For example, with m_first 3, page 3 draws on the writer's first page and page 4 asks for a
    // new one.
    if (page > m_first && !m_pdf->newPage()) {
        *error = QStringLiteral("the print document refused a new page");
        return nullptr;
    }
    // Write failures from the previous page surface here, before anything more is drawn.
    return DeviceError(error) ? nullptr : m_painter.get();
}

void TPrintSink::KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic)
{
    // Before BeginDocument there is no device, and the picture is not kept.
    if (m_device)
        m_device->Keep(pic);
}

bool TPrintSink::EndPage(int, QString *error)
{
    // The return value is not needed: a failed flush is recorded in the device's Error, which
    // DeviceError reads.
    m_device->Flush();
    if (DeviceError(error))
        return false;
    // A job cancelled on the print server is not drawn any further.
    return m_spool.CheckJob(error);
}

void TPrintSink::Close()
{
    // Ending the painter makes the writer write the rest of the document into the device. This
    // must happen before the device's Finish.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdf.reset();
}

bool TPrintSink::Finish(QStringList *, QString *error)
{
    Close();
    // A failure here is read through DeviceError.
    m_device->Finish();
    if (DeviceError(error)) {
        Abort();
        return false;
    }
    // Read before the device is released.
    m_placed = m_device->Placed();
    // Cleared before the spool's Finish, so a failing spool finish does not also run Abort from
    // the destructor.
    m_started = false;
    if (!m_spool.Finish(error))
        return false;
    m_device.reset();
    return true;
}

void TPrintSink::Abort()
{
    // Discard comes before Close, so that the document end written by Close is swallowed instead
    // of sent.
    if (m_device)
        m_device->Discard();
    Close();
    m_device.reset();
    m_spool.Cancel();
    m_started = false;
}

TPrintTarget PrintTargetFor(const TPrinterCaps &printer)
{
    TPrintTarget t;
    t.queue = printer.PrinterName();
    if (const auto *cups = dynamic_cast<const TCupsPrinterCaps *>(&printer)) {
        t.media = cups->CurrentMediaName();
        t.paperPoints = cups->PaperPoints();
        return t;
    }
    // Another printer layer: the paper from its size in device pixels, named
    // the way the print system accepts common and custom sizes.
    const QSize px = printer.PhysicalSize();
    const QSize dpi = printer.Resolution();
    // Without a resolution, the target keeps only the queue, with an empty media name and no paper
    // size.
    if (dpi.width() <= 0 || dpi.height() <= 0)
        return t;
    // For example, 4961x7016 pixels at 600 dpi give about 595.3x841.9 points.
    t.paperPoints = QSizeF(px.width() * 72.0 / dpi.width(), px.height() * 72.0 / dpi.height());
    QSizeF portrait = t.paperPoints;
    if (portrait.width() > portrait.height())
        portrait.transpose();
    // FuzzyMatch snaps near-standard sizes to their name. Any other size becomes, for example,
    // "Custom.300x400" from its rounded points.
    const QPageSize ps(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    t.media = ps.id() != QPageSize::Custom
                  ? ps.key()
                  : QStringLiteral("Custom.%1x%2").arg(qRound(portrait.width())).arg(qRound(portrait.height()));
    return t;
}

TExportResult PrintLayout(TAppState &app, const TPrintJob &job, const TPrintTarget &target,
                          TPrintSpool *spool, QString *notice)
{
    // This spool is used only when the caller gives none.
    TCupsPrintSpool cups;
    TPrintSpool &queue = spool ? *spool : cups;
    TPrintJobOptions o;
    o.queue = target.queue;
    o.title = job.title;
    o.copies = job.copies;
    o.collate = job.collate;
    o.media = target.media;
    o.sides = job.sides;
    o.colorMode = job.colorMode;
    o.extra = job.extraOptions;
    o.cancel = job.cancel;
    // If the sink is still started when it goes out of scope, its destructor withdraws the job.
    TPrintSink sink(queue, o, target.paperPoints);
    TPageLoopJob loop;
    loop.firstPage = job.firstPage;
    loop.lastPage = job.lastPage;
    loop.kind = okPrinter;
    loop.progress = job.progress;
    loop.pageStarted = job.pageStarted;
    loop.cancel = job.cancel;
    TExportResult res = RunPageLoop(app, loop, sink);
    // A set cancel flag outweighs whatever error the loop returned.
    if (!res.ok && job.cancel && job.cancel->load()) {
        // Stopped by the user, whatever the call it was waiting in said.
        res.cancelled = true;
        res.error.clear();
        res.errorPage = -1;
    } else if (!res.ok && queue.CancelledOnServer()) {
        // Not a fault of a page: the user or an administrator cancelled it.
        res.error = CupsJobCancelledText();
        res.errorPage = -1;
    }
    if (notice)
        *notice = res.ok ? queue.Notice() : QString();
    return res;
}
