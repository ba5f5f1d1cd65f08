#include "output/imagesink.h"
#include "engine/basetypes.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <memory>
#include <utility>

namespace {

int DotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

qint64 CanvasBytes(const TSinkDocument &doc)
{
    return qint64(qMax(0, doc.width)) * qMax(0, doc.height) * 4;  // Format_RGB32
}

}  // namespace

TImageSink::TImageSink(QString outputPath, const TImageEncodeOptions &options)
    : m_output(std::move(outputPath)), m_options(options)
{
}

TImageSink::~TImageSink()
{
    Abort();
}

bool TImageSink::BeginDocument(const TSinkDocument &doc, QString *error)
{
    m_doc = doc;
    const std::optional<TImageFileFormat> format = ImageFormatForPath(m_output);
    if (!format) {
        *error = QStringLiteral("%1: not a supported image format")
                     .arg(QDir::toNativeSeparators(m_output));
        return false;
    }
    m_format = *format;
    m_multiPage = ImageFormatInfo(m_format).multiPage;
    // Find out early whether the folder takes files at all.
    return CreateScratchFileBeside(m_output, error) != nullptr;
}

qint64 TImageSink::PageMemory(const TSinkDocument &doc) const
{
    return CanvasBytes(doc);
}

QPainter *TImageSink::BeginPage(int page, QString *error)
{
    // One canvas serves every page: a fresh page-sized bitmap costs more in
    // first touches of its memory than the encode of the page before takes,
    // and two of them would double what a long job needs. So the page before
    // is waited for here; its encode has had the time the next page's
    // pictures took to decode meanwhile.
    if (!Collect(error))
        return nullptr;
    if (m_canvas.isNull()) {
        if (m_doc.memory)
            m_canvasHeld = m_doc.memory->Hold(CanvasBytes(m_doc), true);
        m_canvas = QImage(m_doc.width, m_doc.height, QImage::Format_RGB32);
        if (m_canvas.isNull()) {
            *error = QStringLiteral("not enough memory for a page of %1 x %2 pixels")
                         .arg(m_doc.width)
                         .arg(m_doc.height);
            return nullptr;
        }
        m_canvas.setDotsPerMeterX(DotsPerMeter(m_doc.dpi));
        m_canvas.setDotsPerMeterY(DotsPerMeter(m_doc.dpi));
    }
    m_canvas.fill(ColorFromTColor(m_doc.paper));
    Q_UNUSED(page);
    m_painter = std::make_unique<QPainter>(&m_canvas);
    return m_painter.get();
}

bool TImageSink::EndPage(int page, QString *error)
{
    Q_UNUSED(error);  // the encode reports through Collect
    m_painter.reset();  // the page before was collected when this one began
    const int written = m_doc.last - m_doc.first + 1;
    m_pendingName = written == 1 || m_multiPage
                        ? m_output
                        : PageFileName(m_output, page + 1, m_doc.pageCount);
    // While the page is encoded, on every core, the later pages' decodes
    // take turns: more of them beside the encode would only slow it down,
    // and their memory would come on top of the page's and the encoder's.
    // The whole limit is held for the encode; a decode already running goes
    // on, and one at a time may still start (a decode never waits for held
    // memory alone), so the next page's pictures keep coming.
    auto held = std::make_shared<TDecodeBudget::TReservation>();
    if (m_doc.memory)
        *held = m_doc.memory->Hold(m_doc.memory->Total());
    QImage canvas = m_canvas;  // shared: the encoder only reads it
    const TImageFileFormat fmt = m_format;
    const int dpi = m_doc.dpi;
    const TImageEncodeOptions options = m_options;
    m_pending = QtConcurrent::run([canvas, fmt, dpi, options, held]() mutable {
        TEncoded e;
        if (!EncodeImage(canvas, fmt, dpi, e.data, e.error, options) && e.error.isEmpty())
            e.error = QStringLiteral("the encoder failed");
        canvas = QImage();
        held->Release();
        return e;
    });
    return true;
}

bool TImageSink::Collect(QString *error)
{
    if (!m_pending.isValid())
        return true;
    TEncoded e = m_pending.result();
    m_pending = QFuture<TEncoded>();
    if (!e.error.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_pendingName), e.error);
        return false;
    }
    if (m_multiPage) {
        m_containerPages << e.data;
        return true;
    }
    if (!m_staged.Stage(m_pendingName, e.data, error))
        return false;
    m_files << m_pendingName;
    return true;
}

bool TImageSink::Finish(QStringList *files, QString *error)
{
    if (!Collect(error)) {
        Abort();
        return false;
    }
    m_canvas = QImage();
    m_canvasHeld.Release();
    if (m_multiPage) {
        QByteArray container;
        if (!BuildDcx(m_containerPages, container, *error) ||
            !m_staged.Stage(m_output, container, error)) {
            Abort();
            return false;
        }
        m_files << m_output;
    }
    if (!m_staged.Commit(error)) {
        m_files.clear();
        return false;
    }
    *files << m_files;
    m_files.clear();
    return true;
}

void TImageSink::Abort()
{
    m_painter.reset();
    m_canvas = QImage();
    m_canvasHeld.Release();
    if (m_pending.isValid())
        m_pending.waitForFinished();
    m_pending = QFuture<TEncoded>();
    m_containerPages.clear();
    m_files.clear();
    m_staged.Discard();
}
