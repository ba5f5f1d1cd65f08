#include "output/pageloop.h"
#include <QCoreApplication>
#include "output/outputidentity.h"
#include "engine/appstate.h"
#include "engine/pagerender.h"
#include "output/imagesink.h"
#include "output/pdfsink.h"
#include "platform/decodebudget.h"
#include "platform/decodepool.h"
#include <QtConcurrent/QtConcurrentRun>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// Panel size the layout check places its preview page in; the checks depend
// on device values, the panel only has to be of a usual size.
constexpr int CheckPanelWidth = 800;
constexpr int CheckPanelHeight = 800;

// The check's preview pass needs the logo (its band enters the device cell
// size) but none of the cell pictures, which it leaves undecoded.
class TLogoOnlySource : public TPictureSource {
public:
    TDecodedPicture Get(const TCellRequest &req) override
    {
        return req.rec ? TDecodedPicture() : DecodeCellRequest(req);
    }
};

int DotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

// Decodes the pictures of the coming pages on the thread pool while the
// current page is drawn. Each page's requests are those DrawPage will make,
// so the drawing order and the pictures drawn equal a serial render.
class TPrefetchSource : public TPictureSource {
public:
    // Pictures are prepared for drawing where they are decoded; with
    // `jpegQuality` above 0 they are also encoded for a PDF page and handed
    // to `keep` as their page takes them.
    TPrefetchSource(const TAppState &app, QRect target, int dpi, TColor paper, int first, int last,
                    int jpegQuality,
                    std::function<void(const std::shared_ptr<const TEncodedPicture> &)> keep,
                    TDecodeBudget &jobBudget)
        : m_app(app), m_target(target), m_dpi(dpi), m_paper(paper), m_next(first), m_last(last),
          m_jpegQuality(jpegQuality), m_keep(std::move(keep)),
          m_jobBudget(jobBudget)
    {
    }
    ~TPrefetchSource() override { WaitAll(); }

    // Makes `page` current and keeps the pages after it decoding, within a
    // memory budget.
    void BeginPage(int page)
    {
        while (!m_pages.empty() && m_pages.front().page < page)
            m_pages.pop_front();
        if (m_next < page)
            m_next = page;
        m_page = page;
        TopUp();
        m_current = m_pages.empty() || m_pages.front().page != page ? nullptr : &m_pages.front();
    }

    TDecodedPicture Get(const TCellRequest &req) override
    {
        // The logo (the one request without a record) is the same on every
        // page of a job: decode it once.
        TDecodedPicture pic;
        if (!req.rec) {
            if (!m_logo || !(m_logo->first == req))
                m_logo.emplace(req, DecodeCellRequest(req));
            pic = m_logo->second;
        } else {
            pic = DecodeCellRequest(req);
        }
        NoteUnreadable(req, pic.bitmap.isNull(), pic.error);
        return pic;
    }

    TCellPicture GetPrepared(const TCellRequest &req) override
    {
        TCellPicture pic;
        bool found = false;
        if (m_current) {
            for (Slot &s : m_current->items) {
                if (!s.taken && s.req == req) {
                    s.taken = true;
                    WaitFor(s);
                    pic = s.result.result();
                    s.result = QFuture<TCellPicture>();
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            pic = PrepareCellRequest(req, m_jpegQuality);
        NoteUnreadable(req, pic.Missing(), pic.decoded.error);
        if (pic.ready.encoded && m_keep)
            m_keep(pic.ready.encoded);
        return pic;
    }

    const QStringList &Unreadable() const { return m_unreadable; }
    const QHash<QString, QString> &UnreadableWhy() const { return m_why; }

    void WaitAll()
    {
        for (PageSlots &p : m_pages)
            for (Slot &s : p.items)
                if (s.result.isValid())
                    s.result.waitForFinished();
        m_pages.clear();
        m_current = nullptr;
    }

private:
    // What the pictures of later pages may hold while they wait for their
    // page (bitmaps for a picture file, JPEG bytes for a PDF page).
    static constexpr qint64 LookaheadBytes = qint64(48) << 20;

    // Told by every decode task as it ends, so that a page waiting for a
    // slow picture can queue more pages meanwhile.
    struct Finished {
        std::mutex mutex;
        std::condition_variable changed;
        quint64 count = 0;
        void Tell()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++count;
            }
            changed.notify_all();
        }
    };

    struct Slot {
        TCellRequest req;
        QFuture<TCellPicture> result;
        // Memory of the prepared picture, set by its task as it ends; -1
        // while it runs.
        std::shared_ptr<std::atomic<qint64>> bytes;
        bool taken = false;
        bool Done() const { return bytes->load() >= 0 || result.isFinished(); }
    };

    static qint64 MemoryOf(const TCellPicture &pic)
    {
        return pic.decoded.bitmap.sizeInBytes() + pic.ready.bitmap.sizeInBytes()
               + (pic.ready.encoded ? pic.ready.encoded->jpeg.size() : 0);
    }

    // Queues the current page, then later pages while fewer decodes than
    // cores are still running and what the later pages hold (done or
    // expected) stays within LookaheadBytes: a page waiting for one slow
    // photograph keeps the other cores on the pages after it.
    void TopUp()
    {
        const int wanted = qMax(1, QThread::idealThreadCount());
        while (m_next <= m_last) {
            if (!m_pages.empty() && m_next > m_page
                && (Running() >= wanted || LaterBytes() > LookaheadBytes))
                break;
            Enqueue(m_next++);
        }
    }

    // Waits for `s`, queueing more pages whenever a decode ends meanwhile.
    void WaitFor(const Slot &s)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_finished->mutex);
            const quint64 seen = m_finished->count;
            lock.unlock();
            if (s.Done())
                return;
            TopUp();
            lock.lock();
            // A task that ends by throwing tells nobody: look again now and then.
            m_finished->changed.wait_for(lock, std::chrono::milliseconds(50),
                                         [&] { return m_finished->count != seen; });
        }
    }

    void NoteUnreadable(const TCellRequest &req, bool missing, const QString &why)
    {
        if (missing && !req.path.isEmpty() && !m_unreadableSet.contains(req.path)) {
            m_unreadableSet.insert(req.path);
            m_unreadable << req.path;
            if (!why.isEmpty())
                m_why.insert(req.path, why);
        }
    }
    struct PageSlots {
        int page = 0;
        std::vector<Slot> items;
    };

    void Enqueue(int page)
    {
        PageSlots p;
        p.page = page;
        const std::vector<TCellRequest> reqs =
            PageCellRequests(m_app, page, m_target, m_dpi, m_paper, this);
        // Largest files first: the slowest decode of a page should not be
        // the last to start and then run alone while the other cores wait.
        std::vector<std::pair<qint64, size_t>> order;
        order.reserve(reqs.size());
        for (size_t i = 0; i < reqs.size(); ++i)
            order.emplace_back(QFileInfo(reqs[i].path).size(), i);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        p.items.resize(reqs.size());
        for (const auto &o : order) {
            Slot &s = p.items[o.second];
            s.req = reqs[o.second];
            s.bytes = std::make_shared<std::atomic<qint64>>(-1);
            const TCellRequest req = s.req;
            const int quality = m_jpegQuality;
            TDecodeBudget *budget = &m_jobBudget;
            s.result = QtConcurrent::run(&SharedDecodePool(),
                                         [req, quality, budget, bytes = s.bytes, finished = m_finished] {
                                             TCellPicture pic = PrepareCellRequest(req, quality, budget);
                                             bytes->store(MemoryOf(pic));
                                             finished->Tell();
                                             return pic;
                                         });
        }
        m_pages.push_back(std::move(p));
    }

    // Decodes queued or running, of every page queued.
    int Running() const
    {
        int n = 0;
        for (const PageSlots &p : m_pages)
            for (const Slot &s : p.items)
                if (!s.taken && !s.Done())
                    ++n;
        return n;
    }

    // What the pictures of the pages after the current one hold, or will
    // hold once prepared (estimated from their size on the page).
    qint64 LaterBytes() const
    {
        const qint64 perPixel = m_jpegQuality > 0 ? 1 : 4;
        qint64 sum = 0;
        for (const PageSlots &p : m_pages) {
            if (p.page <= m_page)
                continue;
            for (const Slot &s : p.items) {
                const qint64 done = s.bytes->load();
                sum += done >= 0 ? done : perPixel * qMax(1, s.req.widthHint) * qMax(1, s.req.heightHint);
            }
        }
        return sum;
    }

    const TAppState &m_app;
    QRect m_target;
    int m_dpi;
    TColor m_paper;
    int m_next;
    int m_last;
    int m_page = 0;
    std::shared_ptr<Finished> m_finished = std::make_shared<Finished>();
    int m_jpegQuality;
    std::function<void(const std::shared_ptr<const TEncodedPicture> &)> m_keep;
    std::deque<PageSlots> m_pages;
    PageSlots *m_current = nullptr;
    std::optional<std::pair<TCellRequest, TDecodedPicture>> m_logo;
    QSet<QString> m_unreadableSet;
    QStringList m_unreadable;
    QHash<QString, QString> m_why;
    TDecodeBudget &m_jobBudget;
};

// What every page of a job shares: the background, rendered once, and the
// shadow canvas made from it.
struct TPageFrame {
    QImage background;  // page-sized, already stretched
    bool shadows = false;
};

TPageFrame PrepareFrame(TAppState &app, int width, int height, TColor paper)
{
    TPageFrame f;
    if (!HasPageBackground(app))
        return f;
    QImage bg;
    try {
        bg = RenderBackground(app, width, height, paper);
    } catch (const std::exception &) {
        bg = QImage();  // the pages go out without background
    }
    if (bg.isNull())
        return f;
    if (bg.size() != QSize(width, height))
        bg = bg.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    f.background = bg.convertToFormat(QImage::Format_RGB888);
    f.shadows = app.state.UseDropShadow;
    return f;
}

// Draws one page onto `painter` whose device is the page.
void RenderOnePage(QPainter &painter, TAppState &app, const TPageFrame &frame, QRect target,
                   int page, TColor paper, TOutputKind kind, TPictureSource &source,
                   const TPageHooks &hooks)
{
    QImage shadow;
    if (!frame.background.isNull()) {
        painter.drawImage(QPoint(0, 0), frame.background);
        if (frame.shadows)
            shadow = frame.background.copy();
    }
    DrawPage(painter, target, page, shadow.isNull() ? nullptr : &shadow, paper, kind, app, &source,
             hooks);
}

QString PageError(int page, const QString &detail)
{
    return QCoreApplication::translate("PageLoop", "An error occurred on page %1: %2").arg(page + 1).arg(detail);
}

}  // namespace

TLayoutStatus PrepareOutputLayout(TAppState &app, TActiveOutput which, bool *imageSwapped,
                                  const TPrinterCaps *printer)
{
    TPageMetrics &m = app.metrics;
    ComputeOutputMetrics(m, app.output, app.settings, which, printer, imageSwapped);
    int page = 0;
    app.state.SizeExceeded = false;
    app.state.SpacingExceeded = false;
    app.state.MarginsExceeded = false;
    RebuildLayout(app.state, m, app.settings, app.pictures, page);

    // The checks of a preview painting: the margin rectangle on the device,
    // then the page frame, which measures the bands and the device cells.
    PlacePreview(m, CheckPanelWidth, CheckPanelHeight);
    if (app.settings.PageMode != pmDimension) {
        const QRect dev = DeviceMarginRect(m, app.settings);
        m.devPageWidth = dev.width();
        m.devPageHeight = dev.height();
    }
    if (BeginPreviewPass(app.state, m) && m.previewRect.width() > 0 && m.previewRect.height() > 0) {
        const QRect screenPage(QPoint(0, 0), m.previewRect.size());
        const QRect printable(m.scrOffX, m.scrOffY, m.scrPrintableWidth, m.scrPrintableHeight);
        const QRect t = MarginRect(screenPage, printable, m.scrDpi, m.scrDpi, app.settings);
        QImage bitmap(screenPage.size(), QImage::Format_RGB32);
        bitmap.setDotsPerMeterX(DotsPerMeter(qMax(1, m.scrDpi)));
        bitmap.setDotsPerMeterY(DotsPerMeter(qMax(1, m.scrDpi)));
        bitmap.fill(ColorFromTColor(m.PaperColor));
        TLogoOnlySource logoOnly;
        {
            QPainter painter(&bitmap);
            DrawPage(painter, t, 0, nullptr, m.PaperColor, okPreview, app, &logoOnly);
        }
        app.cellCache.Clear(0);
    }
    return ShowLayoutStatus(app.state, app.pictures.Count(), page);
}

int ProgressTotal(const TAppState &app, int first, int last)
{
    int total = 0;
    const auto &grid = app.state.PageGrid;
    for (int p = first; p <= last; ++p)
        for (int c = 0; c < grid.Columns(); ++c)
            for (int r = 0; r < grid.Rows(); ++r)
                if (grid.Get(p, c, r))
                    ++total;
    return total;
}

QString PageFileName(const QString &output, int pageNumber, int pageCount)
{
    const QFileInfo fi(output);
    // Never fewer than two digits, so that a later export with fewer pages
    // writes the same names instead of "stem-1" beside an old "stem-01".
    const int digits = qMax(2, int(QString::number(qMax(1, pageCount)).size()));
    const QString number = QStringLiteral("%1").arg(pageNumber, digits, 10, QLatin1Char('0'));
    const QString suffix = fi.suffix();
    // completeBaseName keeps inner dots: "album.2024.png" -> "album.2024-1.png".
    QString name = fi.completeBaseName() + QLatin1Char('-') + number;
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    const QString dir = fi.path();
    return dir == QLatin1String(".") && !output.startsWith(QLatin1String("./"))
               ? name
               : QDir(dir).filePath(name);
}

QStringList ExportFileNames(const TAppState &app, const TExportJob &job)
{
    const int first = qMax(0, job.firstPage);
    const int last = job.lastPage < 0 ? app.state.LastPage : qMin(job.lastPage, app.state.LastPage);
    const std::optional<TImageFileFormat> format = ImageFormatForPath(job.outputPath);
    if (job.kind != okImage || first >= last || (format && ImageFormatInfo(*format).multiPage))
        return {job.outputPath};
    QStringList names;
    for (int p = first; p <= last; ++p)
        names << PageFileName(job.outputPath, p + 1, app.state.LastPage + 1);
    return names;
}

TExportResult RunPageLoop(TAppState &app, const TPageLoopJob &job, TPageSink &sink)
{
    TExportResult res;
    const TPageMetrics &m = app.metrics;
    const int first = qMax(0, job.firstPage);
    const int last = job.lastPage < 0 ? app.state.LastPage : qMin(job.lastPage, app.state.LastPage);
    if (first > last) {
        res.error = QStringLiteral("no pages to write");
        return res;
    }
    if (m.devTotalWidth <= 0 || m.devTotalHeight <= 0 || m.dpiX <= 0) {
        res.error = QStringLiteral("the page has no size");
        return res;
    }
    TSinkDocument doc;
    doc.width = m.devTotalWidth;
    doc.height = m.devTotalHeight;
    doc.dpi = m.dpiX;
    doc.first = first;
    doc.last = last;
    doc.pageCount = app.state.LastPage + 1;
    doc.paper = job.kind == okImage ? m.PaperColor : clWhite;
    const QRect target = DeviceMarginRect(m, app.settings);

    const int totalCells = ProgressTotal(app, first, last);
    int doneCells = 0;
    TPageHooks hooks;
    hooks.cellDrawn = [&](const QRect &) {
        ++doneCells;
        if (job.progress)
            job.progress(doneCells, totalCells);
    };
    auto cancelled = [&] { return job.cancel && job.cancel->load(); };

    // The job's own memory limit: its decodes and what the sink holds of
    // its pages. Declared before the source, whose decodes hold it, and
    // outlives the sink's use of it (Finish and Abort hand everything back).
    const qint64 decodeBytes = job.decodeBytes > 0
                                   ? job.decodeBytes
                                   : qMin<qint64>(kJobDecodeBytes, TDecodeBudget::Shared().Total());
    TDecodeBudget jobMemory(decodeBytes + qMax<qint64>(0, sink.PageMemory(doc)));
    // A photograph whose decode alone is larger than the limit (a big
    // progressive JPEG drawn at full size) runs beside up to the limit's
    // worth of others instead of stopping every other core: the job then
    // holds that picture and one limit's worth, not more.
    jobMemory.SetOversizeRoom(decodeBytes);
    doc.memory = &jobMemory;
    if (!sink.BeginDocument(doc, &res.error)) {
        sink.Abort();
        return res;
    }
    TPrefetchSource source(app, target, doc.dpi, doc.paper, first, last, sink.PictureJpegQuality(),
                           [&sink](const std::shared_ptr<const TEncodedPicture> &pic) {
                               sink.KeepPicture(pic);
                           },
                           jobMemory);
    const TPageFrame frame = PrepareFrame(app, doc.width, doc.height, doc.paper);
    if (job.progress)
        job.progress(0, totalCells);

    bool ok = true;
    for (int p = first; p <= last; ++p) {
        if (cancelled()) {
            res.cancelled = true;
            ok = false;
            break;
        }
        if (job.pageStarted)
            job.pageStarted(p);
        source.BeginPage(p);
        QString detail;
        try {
            QPainter *painter = sink.BeginPage(p, &detail);
            ok = painter != nullptr;
            if (ok) {
                RenderOnePage(*painter, app, frame, target, p, doc.paper, job.kind, source, hooks);
                ok = sink.EndPage(p, &detail);
            }
        } catch (const std::exception &e) {
            detail = QString::fromLocal8Bit(e.what());
            ok = false;
        }
        if (!ok) {
            res.errorPage = p;
            res.error = PageError(p, detail);
            break;
        }
        ++res.pages;
    }
    source.WaitAll();
    res.unreadable = source.Unreadable();
    res.unreadableWhy = source.UnreadableWhy();
    // The decoders' cached buffers and the allocator's free memory go back
    // to the system: a window may keep running for many more jobs.
    TDecodeBudget::Shared().ReleaseIdle();
    if (!ok) {
        sink.Abort();
        return res;
    }
    if (!sink.Finish(&res.files, &res.error)) {
        res.files.clear();
        return res;
    }
    res.ok = true;
    return res;
}

TExportResult ExportLayout(TAppState &app, const TExportJob &job)
{
    TExportResult refused;
    const QStringList outputNames = ExportFileNames(app, job);
    if (!CheckOutputsAreNotInputs(outputNames, LayoutInputFiles(app), &refused.error))
        return refused;
    if (!job.projectFile.isEmpty()
        && !CheckOutputsAreNotInputs(outputNames, {job.projectFile}, &refused.error,
                                     QStringLiteral("the project the layout comes from")))
        return refused;
    RemoveStaleExportFiles(outputNames);
    RemoveStalePageFiles(job.outputPath);
    TPageLoopJob loop;
    loop.firstPage = job.firstPage;
    loop.lastPage = job.lastPage;
    loop.kind = job.kind;
    loop.progress = job.progress;
    loop.pageStarted = job.pageStarted;
    loop.cancel = job.cancel;
    if (job.kind == okPdf) {
        TPdfSinkOptions o;
        o.outputPath = job.outputPath;
        o.title = QFileInfo(job.outputPath).completeBaseName();
        o.pagePoints = PdfPagePoints(app.output);
        if (app.settings.Landscape)
            o.pagePoints.transpose();
        o.jpegQuality = job.pdfJpegQuality;
        TPdfSink sink(o);
        TExportResult res = RunPageLoop(app, loop, sink);
        res.pdfJpegBytesBefore = sink.JpegBytesBefore();
        res.pdfJpegBytesAfter = sink.JpegBytesAfter();
        res.pdfPicturesPlaced = sink.PicturesPlaced();
        return res;
    }
    TImageSink sink(job.outputPath, job.imageOptions);
    return RunPageLoop(app, loop, sink);
}

void CopyLayoutForJob(const TAppState &from, TAppState &to)
{
    to.settings = from.settings;
    to.output = from.output;
    to.currentdir = from.currentdir;
    to.browserFolder = from.browserFolder;
    to.settingsPaths = from.settingsPaths;
    to.state = TLayoutState();
    to.state.UseRotateBestFit = from.state.UseRotateBestFit;
    to.pictures.Clear();
    for (int i = 0; i < from.pictures.Count(); ++i)
        to.pictures.Append(new TPictureRec(*from.pictures[i]));
}
