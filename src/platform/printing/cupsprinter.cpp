#include "platform/printing/cupsprinter.h"
#include "platform/printing/cupsconnection.h"
#include "platform/printing/papernames.h"
#include <QCoreApplication>
#include <QPageSize>
#include <cups/cups.h>
#include <cmath>
#include <initializer_list>
#include <set>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("Printer", text);
}

// Paper numbers follow the common driver numbering where the size has one;
// other sizes are numbered from here on, by position.
constexpr int FirstPrivatePaperNumber = 1000;

// Hundredths of a millimetre to device pixels at `dpi`.
int ToPixels(int hmm, int dpi)
{
    return int(std::lround(hmm / 2540.0 * dpi));
}

// A request in the name of this process's user.
ipp_t *NewRequest(ipp_op_t op)
{
    ipp_t *req = ippNewRequest(op);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return req;
}

void AskFor(ipp_t *req, std::initializer_list<const char *> attributes)
{
    std::vector<const char *> names(attributes);
    ippAddStrings(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()),
                  nullptr, names.data());
}

bool Failed(const ipp_t *response)
{
    return !response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The queues of the scheduler; false when it did not answer.
bool QueueNames(TCupsConnection &c, QStringList *names)
{
    c.Arm(CupsTimeouts().answerMs);
    ipp_t *req = NewRequest(IPP_OP_CUPS_GET_PRINTERS);
    AskFor(req, {"printer-name"});
    ipp_t *resp = cupsDoRequest(c.Http(), req, "/");
    if (!resp)
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    for (ipp_attribute_t *a = ippFindAttribute(resp, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(resp, "printer-name", IPP_TAG_NAME))
        *names << QString::fromUtf8(ippGetString(a, 0, nullptr));
    ippDelete(resp);
    return true;
}

// The scheduler's default queue; empty when it has none or did not answer
// (`answered` tells which).
QString DefaultQueue(TCupsConnection &c, bool *answered = nullptr)
{
    c.Arm(CupsTimeouts().answerMs);
    ipp_t *req = NewRequest(IPP_OP_CUPS_GET_DEFAULT);
    AskFor(req, {"printer-name"});
    ipp_t *resp = cupsDoRequest(c.Http(), req, "/");
    if (answered)
        *answered = resp || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    QString name;
    if (resp) {
        if (ipp_attribute_t *a = ippFindAttribute(resp, "printer-name", IPP_TAG_NAME))
            name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        ippDelete(resp);
    }
    return name;
}

// Papers of one size the queue lists twice, with and without borders, are
// named apart; other papers whose names still meet get their size added.
void NamePapers(std::vector<TCupsPrinterCaps::Paper> &papers)
{
    for (TCupsPrinterCaps::Paper &p : papers) {
        bool twin = false;
        for (const TCupsPrinterCaps::Paper &q : papers)
            twin = twin || (&q != &p && q.key == p.key && q.borderless != p.borderless);
        p.name = ReadablePaperName(p.media, p.width, p.length, twin);
    }
    for (size_t i = 0; i < papers.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (papers[j].name == papers[i].name) {
                papers[i].name += QStringLiteral(" (%1)").arg(ReadablePaperName(
                    QStringLiteral("custom_x_%1x%2mm")
                        .arg(papers[i].width / 100.0)
                        .arg(papers[i].length / 100.0),
                    papers[i].width, papers[i].length, false));
                break;
            }
}

}  // namespace

QStringList CupsQueueNames()
{
    TCupsConnection c;
    QStringList names;
    if (c.Open(nullptr))
        QueueNames(c, &names);
    return names;
}

QString CupsDefaultQueue()
{
    TCupsConnection c;
    return c.Open(nullptr) ? DefaultQueue(c) : QString();
}

QString CupsSchedulerStalled(int ms)
{
    TCupsConnection c;
    if (!c.Open(nullptr))
        return QString();
    c.Arm(ms);
    ipp_t *req = NewRequest(IPP_OP_CUPS_GET_DEFAULT);
    AskFor(req, {"printer-name"});
    ipp_t *resp = cupsDoRequest(c.Http(), req, "/");
    ippDelete(resp);
    return c.TimedOut() ? CupsNoAnswerText() : QString();
}

TStartPrinter OpenStartPrinter(const QString &remembered)
{
    TStartPrinter r;
    TCupsConnection c;
    if (!c.Open(nullptr))
        return r;  // no scheduler: another print system may be tried
    QStringList names;
    // A scheduler that takes a connection but does not answer counts as one
    // that answered: another print system would only wait on it again.
    r.schedulerAnswered = true;
    if (!QueueNames(c, &names) || names.isEmpty())
        return r;
    QString queue = remembered.isEmpty() || !names.contains(remembered) ? QString() : remembered;
    if (queue.isEmpty())
        queue = DefaultQueue(c);
    // Queues but no default: the first one, as a print dialog offers it.
    if (queue.isEmpty() || !names.contains(queue))
        queue = names.first();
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
    TCupsConnection c;
    QString error;
    if (!c.Open(&error))
        throw EPrinterError(queue.isEmpty() ? error : QStringLiteral("%1: %2").arg(queue, error));
    QString name = queue;
    if (name.isEmpty()) {
        bool answered = false;
        name = DefaultQueue(c, &answered);
        if (name.isEmpty())
            throw EPrinterError(answered ? Tr("No printer is available.") : c.Failure());
    }
    ReadQueue(c, name);
}

void TCupsPrinterCaps::ReadQueue(TCupsConnection &c, const QString &queue)
{
    auto fail = [&](const QString &why) {
        throw EPrinterError(QStringLiteral("%1: %2").arg(queue, why));
    };
    c.Arm(CupsTimeouts().answerMs);
    ipp_t *req = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = TCupsConnection::QueueUri(queue);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    AskFor(req, {"printer-name", "printer-uri-supported"});
    ipp_t *resp = cupsDoRequest(c.Http(), req, "/");
    if (Failed(resp)) {
        ippDelete(resp);
        if (!c.TimedOut() && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            fail(Tr("The printer or class does not exist."));
        fail(c.Failure());
    }
    QByteArray name = queue.toUtf8();
    if (ipp_attribute_t *a = ippFindAttribute(resp, "printer-name", IPP_TAG_NAME))
        name = ippGetString(a, 0, nullptr);
    QByteArray supported = uri;
    if (ipp_attribute_t *a = ippFindAttribute(resp, "printer-uri-supported", IPP_TAG_URI))
        supported = ippGetString(a, 0, nullptr);
    ippDelete(resp);
    m_queue = QString::fromUtf8(name);

    // The destination as the scheduler's list would give it, made of this
    // answer, so that its details are asked over this connection too.
    cups_dest_t dest{};
    dest.name = name.data();
    dest.num_options = cupsAddOption("printer-uri-supported", supported.constData(), 0, &dest.options);
    struct TOptions {
        cups_dest_t &d;
        ~TOptions() { cupsFreeOptions(d.num_options, d.options); }
    } freeOptions{dest};
    http_t *http = c.Http();
    c.Arm(CupsTimeouts().answerMs);
    cups_dinfo_t *info = cupsCopyDestInfo(http, &dest);
    if (!info)
        fail(c.Failure());

    const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
    const int count = cupsGetDestMediaCount(http, &dest, info, flags);
    std::set<int> used;
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, &dest, info, i, flags, &size))
            continue;
        if (size.width <= 0 || size.length <= 0)
            continue;
        Paper p;
        p.media = QString::fromUtf8(size.media);
        p.key = MediaKey(p.media, &p.borderless);
        p.width = size.width;
        p.length = size.length;
        p.left = qMax(0, size.left);
        p.right = qMax(0, size.right);
        p.top = qMax(0, size.top);
        p.bottom = qMax(0, size.bottom);
        p.borderless = p.borderless || (!p.left && !p.right && !p.top && !p.bottom &&
                                        p.media.contains(QLatin1String("borderless")));
        const QPageSize ps(QSizeF(p.width / 100.0, p.length / 100.0), QPageSize::Millimeter,
                           QString(), QPageSize::FuzzyMatch);
        int number = ps.windowsId();
        if (number <= 0 || number >= FirstPrivatePaperNumber || used.count(number))
            number = FirstPrivatePaperNumber + i;
        used.insert(number);
        p.number = number;
        // A paper listed twice is offered once, with the larger printable
        // area the list gave first.
        bool twice = false;
        for (const Paper &q : m_papers)
            twice = twice || q.media == p.media;
        if (!twice)
            m_papers.push_back(p);
    }
    NamePapers(m_papers);
    cups_size_t def{};
    if (cupsGetDestMediaDefault(http, &dest, info, flags, &def)) {
        for (size_t i = 0; i < m_papers.size(); ++i)
            if (m_papers[i].media == QString::fromUtf8(def.media))
                m_current = int(i);
    }

    ipp_attribute_t *res = cupsFindDestDefault(http, &dest, info, "printer-resolution");
    if (!res)
        res = cupsFindDestSupported(http, &dest, info, "printer-resolution");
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
    if (m_papers.empty())
        fail(Tr("The printer offers no paper."));
}

int TCupsPrinterCaps::MatchPaper(const QString &name, QSizeF mm) const
{
    bool wantBorderless = false;
    QString key = MediaKey(name, &wantBorderless);
    // The paper nearest to `mm` within a millimetre, as it stands or turned.
    auto bySize = [&](bool turnedToo) {
        int found = -1;
        double bestOff = 0;
        for (size_t i = 0; i < m_papers.size() && !mm.isEmpty(); ++i) {
            const Paper &p = m_papers[i];
            const double w = p.width / 100.0, l = p.length / 100.0;
            double off = qMax(qAbs(w - mm.width()), qAbs(l - mm.height()));
            if (turnedToo)
                off = qMin(off, qMax(qAbs(w - mm.height()), qAbs(l - mm.width())));
            if (off > 1.0)
                continue;
            const bool better = found < 0 || off < bestOff - 0.01 ||
                                (qAbs(off - bestOff) <= 0.01 && p.borderless == wantBorderless &&
                                 m_papers[size_t(found)].borderless != wantBorderless);
            if (better) {
                found = int(i);
                bestOff = off;
            }
        }
        return found;
    };
    // The size first: a driver may give a common name a size of its own
    // (its "Ledger" is 17 x 11 in, turned).
    int found = bySize(false);
    if (found >= 0)
        return found;
    // Then the name, a driver's ("A4", "4x6") made the print system's one.
    if (!key.isEmpty() && !key.contains(QLatin1Char('_'))) {
        if (pwg_media_t *pm = pwgMediaForPPD(key.toUtf8().constData()))
            key = QString::fromUtf8(pm->pwg);
    }
    for (size_t i = 0; i < m_papers.size(); ++i)
        if (!key.isEmpty() && m_papers[i].key == key &&
            (found < 0 || m_papers[i].borderless == wantBorderless))
            found = int(i);
    if (found >= 0)
        return found;
    found = bySize(true);
    if (found >= 0)
        return found;
    // Else a dialog that has its own idea of a standard paper's size (a
    // "SuperB" of 305 x 487 mm for the driver's 13 x 19 in "Super B") still
    // means the paper of that name.
    const QString nameKey = PaperNameKey(name);
    for (size_t i = 0; i < m_papers.size() && !nameKey.isEmpty(); ++i)
        if (PaperNameKey(ReadablePaperName(m_papers[i].media, m_papers[i].width,
                                           m_papers[i].length, false)) == nameKey)
            return int(i);
    return -1;
}

bool TCupsPrinterCaps::SelectPaperLike(const QString &name, QSizeF mm)
{
    const int i = MatchPaper(name, mm);
    if (i < 0)
        return false;
    m_current = i;
    return true;
}

QString TCupsPrinterCaps::CurrentPaperKey() const
{
    return Current().media;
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

TCupsPrintSpool::TCupsPrintSpool() = default;

TCupsPrintSpool::~TCupsPrintSpool()
{
    if (m_jobId > 0 && m_documentOpen)
        Cancel();
    Close();
}

void TCupsPrintSpool::Close()
{
    m_job.reset();
    m_documentOpen = false;
}

int TCupsPrintSpool::JobState()
{
    if (!m_status || !m_status->IsOpen() || m_jobId <= 0 || m_status->CancelRequested())
        return IPP_JSTATE_PROCESSING;
    m_status->Arm(CupsTimeouts().answerMs);
    ipp_t *req = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", m_jobId);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    AskFor(req, {"job-state"});
    ipp_t *resp = cupsDoRequest(m_status->Http(), req, "/");
    if (Failed(resp)) {
        ippDelete(resp);
        if (m_status->TimedOut())
            return -1;
        if (m_status->Cancelled())
            return IPP_JSTATE_PROCESSING;  // the user's cancel ends the job anyway
        // Gone from the server; any other refusal says nothing of the job.
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? 0 : int(IPP_JSTATE_PROCESSING);
    }
    int state = IPP_JSTATE_PROCESSING;
    if (ipp_attribute_t *a = ippFindAttribute(resp, "job-state", IPP_TAG_ENUM))
        state = ippGetInteger(a, 0);
    ippDelete(resp);
    return state;
}

QString TCupsPrintSpool::Failure()
{
    if (m_job && m_job->Cancelled())
        return QString();
    if (m_job && m_job->TimedOut())
        return CupsNoAnswerText();
    const QString why = m_job ? m_job->Failure() : CupsNoAnswerText();
    const int state = JobState();
    if (state == 0 || state >= IPP_JSTATE_CANCELED) {
        m_cancelledOnServer = true;
        return CupsJobCancelledText();
    }
    return QString::fromUtf8(m_queue) + QStringLiteral(": ") + why;
}

bool TCupsPrintSpool::Start(const TPrintJobOptions &o, QString *error)
{
    m_cancelledOnServer = false;
    m_notice.clear();
    m_status = std::make_unique<TCupsConnection>(o.cancel);
    if (!m_status->Open(error))
        return false;
    QString queue = o.queue;
    if (queue.isEmpty()) {
        bool answered = false;
        queue = DefaultQueue(*m_status, &answered);
        if (queue.isEmpty()) {
            *error = answered ? Tr("No printer is available.") : m_status->Failure();
            return false;
        }
    }
    m_queue = queue.toUtf8();
    // A connection of its own: the document is sent over it for as long as
    // the job is being drawn.
    m_job = std::make_unique<TCupsConnection>(o.cancel);
    if (!m_job->Open(error)) {
        *error = QStringLiteral("%1: %2").arg(queue, *error);
        Close();
        return false;
    }
    cups_option_t *options = nullptr;
    int n = 0;
    // Options of the dialog first; those the job sets itself replace them.
    for (const auto &[name, value] : o.extra)
        n = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), n, &options);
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
    const QByteArray sides = o.sides.toUtf8();
    if (!sides.isEmpty())
        n = cupsAddOption("sides", sides.constData(), n, &options);
    const QByteArray colour = o.colorMode.toUtf8();
    if (!colour.isEmpty())
        n = cupsAddOption("print-color-mode", colour.constData(), n, &options);
    // The pages are drawn at the paper's exact size: nothing to fit or scale.
    n = cupsAddOption("print-scaling", "none", n, &options);
    const QByteArray title = o.title.toUtf8();
    m_job->Arm(CupsTimeouts().answerMs);
    m_jobId = cupsCreateJob(m_job->Http(), m_queue.constData(), title.constData(), n, options);
    if (m_jobId <= 0) {
        cupsFreeOptions(n, options);
        *error = m_job->Cancelled() ? QString()
                 : m_job->TimedOut() ? CupsNoAnswerText()
                                     : QStringLiteral("%1: %2").arg(queue, m_job->Failure());
        m_jobId = 0;
        Close();
        return false;
    }
    const QByteArray format = o.format.toUtf8();
    m_job->Arm(CupsTimeouts().answerMs);
    const http_status_t st = cupsStartDocument(m_job->Http(), m_queue.constData(), m_jobId,
                                               title.constData(), format.constData(), 1);
    cupsFreeOptions(n, options);
    if (st != HTTP_STATUS_CONTINUE) {
        *error = Failure();
        Cancel();
        return false;
    }
    m_documentOpen = true;

    // A paused printer takes the job and keeps it until it is resumed.
    m_status->Arm(CupsTimeouts().answerMs);
    ipp_t *req = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = TCupsConnection::QueueUri(queue);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    AskFor(req, {"printer-state"});
    if (ipp_t *resp = cupsDoRequest(m_status->Http(), req, "/")) {
        ipp_attribute_t *a = ippFindAttribute(resp, "printer-state", IPP_TAG_ENUM);
        if (a && ippGetInteger(a, 0) == IPP_PSTATE_STOPPED)
            m_notice = QCoreApplication::translate(
                           "Printer", "The printer %1 is paused: the job waits in its queue "
                                      "until the printer is resumed.")
                           .arg(queue);
        ippDelete(resp);
    }
    return true;
}

bool TCupsPrintSpool::Write(const char *data, qint64 size, QString *error)
{
    if (!m_documentOpen) {
        *error = Tr("The print job is not open.");
        return false;
    }
    // In small pieces, each with the time-out: a slow link that still takes
    // the document is no stalled one.
    while (size > 0) {
        const size_t chunk = size_t(qMin<qint64>(size, 1 << 16));
        m_job->Arm(CupsTimeouts().writeMs);
        if (cupsWriteRequestData(m_job->Http(), data, chunk) != HTTP_STATUS_CONTINUE) {
            *error = Failure();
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
    m_job->Arm(CupsTimeouts().writeMs);
    if (httpFlushWrite(m_job->Http()) < 0) {
        *error = Failure();
        return false;
    }
    return true;
}

bool TCupsPrintSpool::CheckJob(QString *error)
{
    if (m_jobId <= 0)
        return true;
    const int state = JobState();
    if (state < 0) {
        *error = CupsNoAnswerText();
        return false;
    }
    if (state == 0 || state >= IPP_JSTATE_CANCELED) {
        m_cancelledOnServer = true;
        *error = CupsJobCancelledText();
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
    m_job->Arm(CupsTimeouts().answerMs);
    const ipp_status_t st = cupsFinishDocument(m_job->Http(), m_queue.constData());
    m_documentOpen = false;
    if (st > IPP_STATUS_OK_EVENTS_COMPLETE) {
        *error = Failure();
        Cancel();
        return false;
    }
    Close();
    m_status.reset();
    return true;
}

void TCupsPrintSpool::Cancel()
{
    // The job's own connection may be in the middle of the document; drop it
    // and cancel over the other one, purging the job's files as well. A
    // server that does not answer keeps the job until its own time-out for
    // unfinished jobs.
    Close();
    if (m_jobId > 0 && m_status && m_status->IsOpen()) {
        // The user's cancel is what this carries out: it must not end it.
        m_status->IgnoreCancel();
        m_status->Arm(CupsTimeouts().cancelMs);
        cupsCancelJob2(m_status->Http(), m_queue.constData(), m_jobId, 1);
    }
    m_status.reset();
    m_jobId = 0;
}
