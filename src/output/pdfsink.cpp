/*
 * Draws a document's pages with QPdfWriter into a scratch file, then rewrites that file into a
 * staged output. BeginDocument must come first: it makes the scratch file, reserves the final file
 * in m_staged, and opens the painter. BeginPage and EndPage bracket each page, and KeepPicture
 * spools pictures between them. Finish closes the writer, checks the scratch device for a failed
 * write, runs RecompressPdfJpegs into the staged file and commits it. Abort, also run by the
 * destructor, drops everything.
 */
#include "output/pdfsink.h"
#include "output/pdfjpeg.h"
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <utility>

TPdfSink::TPdfSink(TPdfSinkOptions options) : m_options(std::move(options)) {}

TPdfSink::~TPdfSink()
{
    Abort();
}

bool TPdfSink::BeginDocument(const TSinkDocument &doc, QString *error)
{
    m_first = doc.first;
    m_scratch = CreateScratchFileBeside(m_options.outputPath, error);
    if (!m_scratch)
        return false;
    // The final file is reserved before any drawing; a failure rolls the scratch file back through
    // Abort.
    m_final = m_staged.Reserve(m_options.outputPath, error);
    if (!m_final) {
        Abort();
        return false;
    }
    // The PDF writer does not look at the result of its writes: a full disk
    // would show up only as a damaged file for the second pass to trip over.
    m_scratchDevice = std::make_unique<TSafeFileDevice>(*m_scratch);
    m_scratchDevice->open(QIODevice::WriteOnly);
    m_pdf = std::make_unique<QPdfWriter>(m_scratchDevice.get());
    m_pdf->setCreator(QStringLiteral("Sheetcrafter"));
    m_pdf->setTitle(m_options.title);
    m_pdf->setResolution(doc.dpi);
    QSizeF pts = m_options.pagePoints;
    // QPageSize gets the portrait size and the orientation is set apart: an 842 x 595 point page
    // becomes 595 x 842 with Landscape.
    const bool landscape = pts.width() > pts.height();
    if (landscape)
        pts.transpose();
    const QPageSize size(pts, QPageSize::Point, QString(), QPageSize::ExactMatch);
    m_pdf->setPageLayout(QPageLayout(size,
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_pdf.get())) {
        *error = QStringLiteral("%1: the PDF writer could not open the file")
                     .arg(QDir::toNativeSeparators(m_options.outputPath));
        Abort();
        return false;
    }
    return true;
}

QPainter *TPdfSink::BeginPage(int page, QString *error)
{
    // The writer opens the first page itself, so only later pages ask for a new one.
    if (page > m_first && !m_pdf->newPage()) {
        *error = QStringLiteral("the PDF writer refused a new page");
        return nullptr;
    }
    return m_painter.get();
}

void TPdfSink::KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic)
{
    // After the first failure no more pictures are added. KeepPicture has no error return, so the
    // message waits for EndPage to report it.
    if (!pic || !m_picturesError.isEmpty())
        return;
    if (!m_pictures)
        m_pictures = std::make_unique<TPdfPictureSpool>(m_options.outputPath);
    m_pictures->Add(*pic, &m_picturesError);
}

bool TPdfSink::EndPage(int, QString *error)
{
    if (!m_picturesError.isEmpty()) {
        *error = m_picturesError;
        return false;
    }
    return true;
}

void TPdfSink::Close()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    if (m_scratchDevice)
        m_scratchDevice->close();
}

bool TPdfSink::Finish(QStringList *files, QString *error)
{
    Close();
    // The device keeps the first write the PDF writer ignored; such a scratch file is not handed
    // to the rewrite.
    if (m_scratchDevice->Failed()) {
        *error = m_scratchDevice->Error();
        Abort();
        return false;
    }
    // The PDF writer rounds page sizes to whole points; the re-encoding pass
    // sets the exact size again.
    const TPdfRecompressResult rc = RecompressPdfJpegs(m_scratch->TempPath(), *m_final,
                                                       m_options.jpegQuality, m_options.pagePoints,
                                                       m_pictures.get());
    // Both scratch objects are released once the rewrite returns, whatever its result; the
    // statistics are kept either way.
    m_scratch.reset();
    m_pictures.reset();
    m_bytesBefore = rc.bytesBefore;
    m_bytesAfter = rc.bytesAfter;
    m_placed = rc.placed;
    if (!rc.ok) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_options.outputPath),
                                              rc.error);
        m_staged.Discard();
        return false;
    }
    if (!m_staged.Commit(error))
        return false;
    *files << m_options.outputPath;
    return true;
}

void TPdfSink::Abort()
{
    Close();
    m_scratchDevice.reset();
    m_scratch.reset();
    m_pictures.reset();
    m_picturesError.clear();
    // m_final belongs to m_staged, so only the pointer is cleared before the staged files are
    // discarded.
    m_final = nullptr;
    m_staged.Discard();
}
