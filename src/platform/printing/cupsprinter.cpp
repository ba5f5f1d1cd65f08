#include "platform/printing/cupsprinter.h"
#include <QCoreApplication>
#include <QPageSize>
#include <cups/cups.h>
#include <cmath>
#include <set>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("Printer", text);
}

QString LastCupsError()
{
    const char *text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : Tr("The print system did not answer.");
}

// Paper numbers follow the common driver numbering where the size has one;
// other sizes are numbered from here on, by position.
constexpr int FirstPrivatePaperNumber = 1000;

// Hundredths of a millimetre to device pixels at `dpi`.
int ToPixels(int hmm, int dpi)
{
    return int(std::lround(hmm / 2540.0 * dpi));
}

// The destination list of the scheduler, freed with the holder.
struct TDests {
    cups_dest_t *dests = nullptr;
    int count = 0;
    TDests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
    ~TDests() { cupsFreeDests(count, dests); }
    TDests(const TDests &) = delete;
    TDests &operator=(const TDests &) = delete;
};

}  // namespace

QStringList CupsQueueNames()
{
    TDests d;
    QStringList names;
    for (int i = 0; i < d.count; ++i)
        if (!d.dests[i].instance)
            names << QString::fromUtf8(d.dests[i].name);
    return names;
}

QString CupsDefaultQueue()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return QString();
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

TStartPrinter OpenStartPrinter(const QString &remembered)
{
    TStartPrinter r;
    QString queue;
    {
        TDests d;
        // An empty list with an error status beyond "not found" means that
        // no scheduler answered.
        if (d.count == 0) {
            const ipp_status_t status = cupsLastError();
            r.schedulerAnswered = status <= IPP_STATUS_OK_EVENTS_COMPLETE ||
                                  status == IPP_STATUS_ERROR_NOT_FOUND;
            return r;
        }
        r.schedulerAnswered = true;
        const QByteArray name = remembered.toUtf8();
        const cups_dest_t *dest =
            remembered.isEmpty() ? nullptr
                                 : cupsGetDest(name.constData(), nullptr, d.count, d.dests);
        if (!dest)
            dest = cupsGetDest(nullptr, nullptr, d.count, d.dests);
        // Queues but no default: the first one, as a print dialog offers it.
        for (int i = 0; !dest && i < d.count; ++i)
            if (!d.dests[i].instance)
                dest = &d.dests[i];
        if (dest)
            queue = QString::fromUtf8(dest->name);
    }
    if (queue.isEmpty())
        return r;
    try {
        r.caps = std::make_unique<TCupsPrinterCaps>(queue);
    } catch (const EPrinterError &) {
        // A queue that cannot say what it prints on is no printer to start
        // with; the window offers the PDF output instead.
    }
    return r;
}

TCupsPrinterCaps::TCupsPrinterCaps(const QString &queue)
{
    const QByteArray name = queue.toUtf8();
    cups_dest_t *dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : name.constData(), nullptr);
    if (!dest) {
        if (queue.isEmpty())
            throw EPrinterError(Tr("No printer is available."));
        // The lookup leaves "not found" without a message of its own.
        const QString why = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
                                ? LastCupsError()
                                : Tr("The printer or class does not exist.");
        throw EPrinterError(QStringLiteral("%1: %2").arg(queue, why));
    }
    m_queue = QString::fromUtf8(dest->name);
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) {
        const QString why = LastCupsError();
        cupsFreeDests(1, dest);
        throw EPrinterError(QStringLiteral("%1: %2").arg(m_queue, why));
    }

    const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, flags);
    std::set<int> used;
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, flags, &size))
            continue;
        if (size.width <= 0 || size.length <= 0)
            continue;
        Paper p;
        p.media = QString::fromUtf8(size.media);
        const char *label = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, flags, &size);
        p.name = label && *label ? QString::fromUtf8(label) : p.media;
        p.width = size.width;
        p.length = size.length;
        p.left = qMax(0, size.left);
        p.right = qMax(0, size.right);
        p.top = qMax(0, size.top);
        p.bottom = qMax(0, size.bottom);
        const QPageSize ps(QSizeF(p.width / 100.0, p.length / 100.0), QPageSize::Millimeter,
                           QString(), QPageSize::FuzzyMatch);
        int number = ps.windowsId();
        if (number <= 0 || number >= FirstPrivatePaperNumber || used.count(number))
            number = FirstPrivatePaperNumber + i;
        used.insert(number);
        p.number = number;
        // A paper listed twice (with and without borders) is offered once,
        // with the larger printable area the list gave first.
        bool twice = false;
        for (const Paper &q : m_papers)
            twice = twice || q.media == p.media;
        if (!twice)
            m_papers.push_back(p);
    }
    cups_size_t def{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, flags, &def)) {
        for (size_t i = 0; i < m_papers.size(); ++i)
            if (m_papers[i].media == QString::fromUtf8(def.media))
                m_current = int(i);
    }

    ipp_attribute_t *res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!res)
        res = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (res && ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        int xres = ippGetResolution(res, 0, &yres, &units);
        if (units == IPP_RES_PER_CM)
            xres = int(std::lround(xres * 2.54));
        if (xres > 0)
            m_deviceDpi = xres;
    }
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    if (m_papers.empty())
        throw EPrinterError(QStringLiteral("%1: %2").arg(m_queue, Tr("The printer offers no paper.")));
}

const TCupsPrinterCaps::Paper &TCupsPrinterCaps::Current() const
{
    return m_papers[size_t(m_current)];
}

QSize TCupsPrinterCaps::Resolution() const
{
    const int r = qMin(m_deviceDpi, MaxRenderDpi);
    return QSize(r, r);
}

QSize TCupsPrinterCaps::PhysicalSize() const
{
    const int r = Resolution().width();
    QSize s(ToPixels(Current().width, r), ToPixels(Current().length, r));
    if (m_landscape)
        s.transpose();
    return s;
}

QPoint TCupsPrinterCaps::PhysicalOffset() const
{
    // Landscape pages are the portrait paper turned a quarter clockwise:
    // its bottom edge becomes the left one, its left edge the top one.
    const int r = Resolution().width();
    const Paper &p = Current();
    return m_landscape ? QPoint(ToPixels(p.bottom, r), ToPixels(p.left, r))
                       : QPoint(ToPixels(p.left, r), ToPixels(p.top, r));
}

QSize TCupsPrinterCaps::PrintableSize() const
{
    const int r = Resolution().width();
    const Paper &p = Current();
    QSize s(ToPixels(p.width - p.left - p.right, r), ToPixels(p.length - p.top - p.bottom, r));
    if (m_landscape)
        s.transpose();
    return s;
}

QStringList TCupsPrinterCaps::PaperNames() const
{
    QStringList names;
    for (const Paper &p : m_papers)
        names << p.name;
    return names;
}

std::vector<int> TCupsPrinterCaps::PaperNumbers() const
{
    std::vector<int> numbers;
    for (const Paper &p : m_papers)
        numbers.push_back(p.number);
    return numbers;
}

std::vector<QPoint> TCupsPrinterCaps::PaperSizes() const
{
    std::vector<QPoint> sizes;
    for (const Paper &p : m_papers)
        sizes.emplace_back(int(std::lround(p.width / 10.0)), int(std::lround(p.length / 10.0)));
    return sizes;
}

int TCupsPrinterCaps::CurrentPaperNumber() const
{
    return Current().number;
}

void TCupsPrinterCaps::SetPaperNumber(int number)
{
    for (size_t i = 0; i < m_papers.size(); ++i)
        if (m_papers[i].number == number) {
            m_current = int(i);
            return;
        }
    throw EPrinterError(Tr("The printer offers no paper number %1.").arg(number));
}

QString TCupsPrinterCaps::CurrentMediaName() const
{
    return Current().media;
}

QSizeF TCupsPrinterCaps::PaperPoints() const
{
    QSizeF s(Current().width * 72.0 / 2540.0, Current().length * 72.0 / 2540.0);
    if (m_landscape)
        s.transpose();
    return s;
}

// ---------------------------------------------------------------------------

struct TCupsPrintSpool::THttp {
    http_t *http = nullptr;
    ~THttp()
    {
        if (http)
            httpClose(http);
    }
};

TCupsPrintSpool::TCupsPrintSpool() = default;

TCupsPrintSpool::~TCupsPrintSpool()
{
    if (m_jobId > 0 && m_documentOpen)
        Cancel();
    Close();
}

void TCupsPrintSpool::Close()
{
    m_http.reset();
    m_documentOpen = false;
}

bool TCupsPrintSpool::Start(const TPrintJobOptions &o, QString *error)
{
    QString queue = o.queue;
    if (queue.isEmpty())
        queue = CupsDefaultQueue();
    if (queue.isEmpty()) {
        *error = Tr("No printer is available.");
        return false;
    }
    m_queue = queue.toUtf8();
    // A connection of its own: the document is sent over it for as long as
    // the job is being drawn.
    m_http = std::make_unique<THttp>();
    m_http->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    if (!m_http->http) {
        *error = QStringLiteral("%1: %2").arg(queue, LastCupsError());
        Close();
        return false;
    }
    cups_option_t *options = nullptr;
    int n = 0;
    const QByteArray copies = QByteArray::number(qBound(1, o.copies, 999));
    n = cupsAddOption("copies", copies.constData(), n, &options);
    if (o.copies > 1)
        n = cupsAddOption("multiple-document-handling",
                          o.collate ? "separate-documents-collated-copies"
                                    : "separate-documents-uncollated-copies",
                          n, &options);
    const QByteArray media = o.media.toUtf8();
    if (!media.isEmpty())
        n = cupsAddOption("media", media.constData(), n, &options);
    // The pages are drawn at the paper's exact size: nothing to fit or scale.
    n = cupsAddOption("print-scaling", "none", n, &options);
    const QByteArray title = o.title.toUtf8();
    m_jobId = cupsCreateJob(m_http->http, m_queue.constData(), title.constData(), n, options);
    if (m_jobId <= 0) {
        cupsFreeOptions(n, options);
        *error = QStringLiteral("%1: %2").arg(queue, LastCupsError());
        m_jobId = 0;
        Close();
        return false;
    }
    const QByteArray format = o.format.toUtf8();
    const http_status_t st = cupsStartDocument(m_http->http, m_queue.constData(), m_jobId,
                                               title.constData(), format.constData(), 1);
    cupsFreeOptions(n, options);
    if (st != HTTP_STATUS_CONTINUE) {
        *error = QStringLiteral("%1: %2").arg(queue, LastCupsError());
        Cancel();
        return false;
    }
    m_documentOpen = true;
    return true;
}

bool TCupsPrintSpool::Write(const char *data, qint64 size, QString *error)
{
    if (!m_documentOpen) {
        *error = Tr("The print job is not open.");
        return false;
    }
    while (size > 0) {
        const size_t chunk = size_t(qMin<qint64>(size, 1 << 20));
        if (cupsWriteRequestData(m_http->http, data, chunk) != HTTP_STATUS_CONTINUE) {
            *error = QString::fromUtf8(m_queue) + QStringLiteral(": ") + LastCupsError();
            return false;
        }
        data += chunk;
        size -= qint64(chunk);
    }
    return true;
}

bool TCupsPrintSpool::Flush(QString *error)
{
    if (!m_documentOpen) {
        *error = Tr("The print job is not open.");
        return false;
    }
    if (httpFlushWrite(m_http->http) < 0) {
        *error = QString::fromUtf8(m_queue) + QStringLiteral(": ") + LastCupsError();
        return false;
    }
    return true;
}

bool TCupsPrintSpool::Finish(QString *error)
{
    if (!m_documentOpen) {
        *error = Tr("The print job is not open.");
        return false;
    }
    const ipp_status_t st = cupsFinishDocument(m_http->http, m_queue.constData());
    m_documentOpen = false;
    if (st > IPP_STATUS_OK_EVENTS_COMPLETE) {
        *error = QString::fromUtf8(m_queue) + QStringLiteral(": ") + LastCupsError();
        Cancel();
        return false;
    }
    Close();
    return true;
}

void TCupsPrintSpool::Cancel()
{
    // The job's own connection may be in the middle of the document; drop it
    // and cancel over a fresh one, purging the job's files as well.
    Close();
    if (m_jobId <= 0)
        return;
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    if (http) {
        cupsCancelJob2(http, m_queue.constData(), m_jobId, 1);
        httpClose(http);
    }
    m_jobId = 0;
}
