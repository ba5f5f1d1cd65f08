#pragma once
// The PDF file sink of the page loop: pages drawn through the PDF writer into
// a scratch file, with marks where the cells' pictures go; the pictures,
// encoded once at the chosen quality where they were decoded, wait in a
// second scratch file. The last pass puts them in place (and re-encodes what
// the writer encoded itself), and the result is moved into place only when
// the whole document has succeeded.
#include "output/pageloop.h"
#include "output/pdfjpeg.h"
#include "output/stagedfile.h"
#include <QSizeF>
#include <memory>

class QPdfWriter;

struct TPdfSinkOptions {
    QString outputPath;
    QString title;
    QSizeF pagePoints;     // page size in points, as the page is seen (landscape: wider)
    int jpegQuality = 75;  // embedded pictures
};

class TPdfSink : public TPageSink {
public:
    explicit TPdfSink(TPdfSinkOptions options);
    ~TPdfSink() override;

    bool BeginDocument(const TSinkDocument &doc, QString *error) override;
    QPainter *BeginPage(int page, QString *error) override;
    bool EndPage(int page, QString *error) override;
    bool Finish(QStringList *files, QString *error) override;
    void Abort() override;
    int PictureJpegQuality() const override { return m_options.jpegQuality; }
    void KeepPicture(const std::shared_ptr<const TEncodedPicture> &pic) override;

    qint64 JpegBytesBefore() const { return m_bytesBefore; }
    qint64 JpegBytesAfter() const { return m_bytesAfter; }
    int PicturesPlaced() const { return m_placed; }

private:
    void Close();

    TPdfSinkOptions m_options;
    TStagedFiles m_staged;
    std::unique_ptr<TSafeFile> m_scratch;  // what the PDF writer writes
    std::unique_ptr<TSafeFileDevice> m_scratchDevice;  // keeps the writer's first failed write
    TSafeFile *m_final = nullptr;           // staged in m_staged
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<TPdfPictureSpool> m_pictures;
    QString m_picturesError;  // the first picture the spool could not keep
    int m_first = 0;
    qint64 m_bytesBefore = 0;
    qint64 m_bytesAfter = 0;
    int m_placed = 0;
};
