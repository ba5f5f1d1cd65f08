#include "output/pageloop.h"
#include "output/outputidentity.h"
#include "engine/appstate.h"
#include "engine/pagerender.h"
#include "output/imagewriter.h"
#include "output/pdfjpeg.h"
#include "output/stagedfile.h"
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QThread>
#include <deque>
#include <exception>
#include <map>
#include <memory>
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
    TPrefetchSource(const TAppState &app, QRect target, int dpi, TColor paper, int first, int last)
        : m_app(app), m_target(target), m_dpi(dpi), m_paper(paper), m_next(first), m_last(last)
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
        // Keep every core busy, but no more: decoded bitmaps waiting for
        // their page are what the job's memory grows with. The current page
        // is always queued; later pages only while fewer pictures than one
        // per core are waiting beyond it.
        const int wanted = qMax(1, QThread::idealThreadCount());
        while (m_next <= m_last) {
            const bool have = !m_pages.empty();
            if (have && m_next > page
                && (PendingAfter(page) >= wanted || PendingPixels() > PixelBudget))
                break;
            Enqueue(m_next++);
        }
        m_current = m_pages.empty() || m_pages.front().page != page ? nullptr : &m_pages.front();
    }

    TDecodedPicture Get(const TCellRequest &req) override
    {
        // The logo (the one request without a record) is the same on every
        // page of a job: decode it once.
        TDecodedPicture pic;
        bool found = false;
        if (!req.rec) {
            if (!m_logo || !(m_logo->first == req))
                m_logo.emplace(req, DecodeCellRequest(req));
            pic = m_logo->second;
            found = true;
        } else if (m_current) {
            for (Slot &s : m_current->items) {
                if (!s.taken && s.req == req) {
                    s.taken = true;
                    pic = s.result.result();
                    s.result = QFuture<TDecodedPicture>();
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            pic = DecodeCellRequest(req);
        if (pic.bitmap.isNull() && !req.path.isEmpty() && !m_unreadableSet.contains(req.path)) {
            m_unreadableSet.insert(req.path);
            m_unreadable << req.path;
        }
        return pic;
    }

    const QStringList &Unreadable() const { return m_unreadable; }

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
    static constexpr qint64 PixelBudget = 96ll * 1024 * 1024;  // about 384 MB of bitmaps

    struct Slot {
        TCellRequest req;
        QFuture<TDecodedPicture> result;
        bool taken = false;
    };
    struct PageSlots {
        int page = 0;
        std::vector<Slot> items;
    };

    void Enqueue(int page)
    {
        PageSlots p;
        p.page = page;
        for (const TCellRequest &req :
             PageCellRequests(m_app, page, m_target, m_dpi, m_paper, this)) {
            Slot s;
            s.req = req;
            s.result = QtConcurrent::run([req] { return DecodeCellRequest(req); });
            p.items.push_back(std::move(s));
        }
        m_pages.push_back(std::move(p));
    }

    int PendingAfter(int page) const
    {
        int n = 0;
        for (const PageSlots &p : m_pages)
            if (p.page > page)
                n += int(p.items.size());
        return n;
    }

    qint64 PendingPixels() const
    {
        qint64 sum = 0;
        for (const PageSlots &p : m_pages)
            for (const Slot &s : p.items)
                if (!s.taken)
                    sum += qint64(qMax(1, s.req.widthHint)) * qMax(1, s.req.heightHint);
        return sum;
    }

    const TAppState &m_app;
    QRect m_target;
    int m_dpi;
    TColor m_paper;
    int m_next;
    int m_last;
    std::deque<PageSlots> m_pages;
    PageSlots *m_current = nullptr;
    std::optional<std::pair<TCellRequest, TDecodedPicture>> m_logo;
    QSet<QString> m_unreadableSet;
    QStringList m_unreadable;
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
    return QStringLiteral("An error occurred on page %1: %2").arg(page + 1).arg(detail);
}

}  // namespace

TLayoutStatus PrepareOutputLayout(TAppState &app, TActiveOutput which, bool *imageSwapped)
{
    TPageMetrics &m = app.metrics;
    ComputeOutputMetrics(m, app.output, app.settings, which, nullptr, imageSwapped);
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

TExportResult ExportLayout(TAppState &app, const TExportJob &job)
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
    if (!CheckOutputsAreNotInputs(ExportFileNames(app, job), LayoutInputFiles(app), &res.error))
        return res;
    const int width = m.devTotalWidth, height = m.devTotalHeight, dpi = m.dpiX;
    const TColor paper = job.kind == okImage ? m.PaperColor : clWhite;
    const QRect target = DeviceMarginRect(m, app.settings);
    const int pageCount = app.state.LastPage + 1;
    const int written = last - first + 1;

    const int totalCells = ProgressTotal(app, first, last);
    int doneCells = 0;
    TPageHooks hooks;
    hooks.cellDrawn = [&](const QRect &) {
        ++doneCells;
        if (job.progress)
            job.progress(doneCells, totalCells);
    };
    auto cancelled = [&] { return job.cancel && job.cancel->load(); };

    TStagedFiles staged;
    TPrefetchSource source(app, target, dpi, paper, first, last);
    const TPageFrame frame = PrepareFrame(app, width, height, paper);
    if (job.progress)
        job.progress(0, totalCells);

    if (job.kind == okPdf) {
        QString error;
        const QString scratch = CreateScratchFileBeside(job.outputPath, &error);
        if (scratch.isEmpty()) {
            res.error = error;
            return res;
        }
        const QString final = staged.Reserve(job.outputPath, &error);
        if (final.isEmpty()) {
            QFile::remove(scratch);
            res.error = error;
            return res;
        }
        bool ok = true;
        {
            QPdfWriter pdf(scratch);
            pdf.setCreator(QStringLiteral("Sheetcrafter"));
            pdf.setTitle(QFileInfo(job.outputPath).completeBaseName());
            pdf.setResolution(dpi);
            const QSizeF pts = PdfPagePoints(app.output);
            const QPageSize size(pts, QPageSize::Point, QString(), QPageSize::ExactMatch);
            pdf.setPageLayout(QPageLayout(size,
                                          app.settings.Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Point));
            QPainter painter;
            if (!painter.begin(&pdf)) {
                res.error = QStringLiteral("%1: the PDF writer could not open the file")
                                .arg(QDir::toNativeSeparators(job.outputPath));
                ok = false;
            }
            for (int p = first; ok && p <= last; ++p) {
                if (cancelled()) {
                    res.cancelled = true;
                    ok = false;
                    break;
                }
                if (p > first && !pdf.newPage()) {
                    res.error = PageError(p, QStringLiteral("the PDF writer refused a new page"));
                    ok = false;
                    break;
                }
                source.BeginPage(p);
                try {
                    RenderOnePage(painter, app, frame, target, p, paper, okPdf, source, hooks);
                } catch (const std::exception &e) {
                    res.error = PageError(p, QString::fromLocal8Bit(e.what()));
                    ok = false;
                }
                ++res.pages;
            }
            if (painter.isActive())
                painter.end();
        }
        if (ok) {
            QSizeF pts = PdfPagePoints(app.output);
            if (app.settings.Landscape)
                pts.transpose();
            const TPdfRecompressResult rc =
                RecompressPdfJpegs(scratch, final, job.pdfJpegQuality, pts);
            if (!rc.ok) {
                res.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(job.outputPath),
                                                         rc.error);
                ok = false;
            }
            res.pdfJpegBytesBefore = rc.bytesBefore;
            res.pdfJpegBytesAfter = rc.bytesAfter;
        }
        QFile::remove(scratch);
        source.WaitAll();
        res.unreadable = source.Unreadable();
        if (!ok)
            return res;
        if (!staged.Commit(&res.error))
            return res;
        res.files << job.outputPath;
        res.ok = true;
        return res;
    }

    // Image pages. Each page is encoded on the pool while the next is drawn.
    const std::optional<TImageFileFormat> format = ImageFormatForPath(job.outputPath);
    if (!format) {
        res.error = QStringLiteral("%1: not a supported image format")
                        .arg(QDir::toNativeSeparators(job.outputPath));
        return res;
    }
    const bool multiPage = ImageFormatInfo(*format).multiPage;
    {
        // Find out early whether the folder takes files at all.
        QString error;
        const QString probe = CreateScratchFileBeside(job.outputPath, &error);
        if (probe.isEmpty()) {
            res.error = error;
            return res;
        }
        QFile::remove(probe);
    }
    struct TEncoded {
        QByteArray data;
        QString error;
    };
    QFuture<TEncoded> pending;
    QString pendingName;
    QList<QByteArray> containerPages;
    bool ok = true;
    auto collect = [&]() -> bool {
        if (!pending.isValid())
            return true;
        TEncoded e = pending.result();
        pending = QFuture<TEncoded>();
        if (!e.error.isEmpty()) {
            res.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pendingName), e.error);
            return false;
        }
        if (multiPage) {
            containerPages << e.data;
            return true;
        }
        if (!staged.Stage(pendingName, e.data, &res.error))
            return false;
        res.files << pendingName;
        return true;
    };

    for (int p = first; p <= last; ++p) {
        if (cancelled()) {
            res.cancelled = true;
            ok = false;
            break;
        }
        source.BeginPage(p);
        QImage canvas(width, height, QImage::Format_RGB32);
        if (canvas.isNull()) {
            res.error = PageError(p, QStringLiteral("not enough memory for a page of %1 x %2 pixels")
                                         .arg(width)
                                         .arg(height));
            ok = false;
            break;
        }
        canvas.setDotsPerMeterX(DotsPerMeter(dpi));
        canvas.setDotsPerMeterY(DotsPerMeter(dpi));
        canvas.fill(ColorFromTColor(paper));
        try {
            QPainter painter(&canvas);
            RenderOnePage(painter, app, frame, target, p, paper, okImage, source, hooks);
        } catch (const std::exception &e) {
            res.error = PageError(p, QString::fromLocal8Bit(e.what()));
            ok = false;
            break;
        }
        ++res.pages;
        if (!collect()) {
            ok = false;
            break;
        }
        pendingName = written == 1 || multiPage ? job.outputPath
                                                : PageFileName(job.outputPath, p + 1, pageCount);
        const TImageFileFormat fmt = *format;
        const int quality = job.imageJpegQuality;
        pending = QtConcurrent::run([canvas, fmt, dpi, quality]() {
            TEncoded e;
            if (!EncodeImage(canvas, fmt, dpi, e.data, e.error, quality) && e.error.isEmpty())
                e.error = QStringLiteral("the encoder failed");
            return e;
        });
    }
    if (ok)
        ok = collect();
    else if (pending.isValid())
        pending.waitForFinished();
    source.WaitAll();
    res.unreadable = source.Unreadable();
    if (ok && multiPage) {
        QByteArray container;
        ok = BuildDcx(containerPages, container, res.error) &&
             staged.Stage(job.outputPath, container, &res.error);
        if (ok)
            res.files << job.outputPath;
    }
    if (!ok) {
        res.files.clear();
        return res;
    }
    if (!staged.Commit(&res.error)) {
        res.files.clear();
        return res;
    }
    res.ok = true;
    return res;
}
