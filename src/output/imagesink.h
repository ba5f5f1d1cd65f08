#pragma once
// The picture-file sink of the page loop: every page drawn into one bitmap,
// kept for the whole job, and encoded on the thread pool while the pictures of
// the next page decode; one file per page (or one container for all), moved
// into place together at the end.
#include "output/imagewriter.h"
#include "output/pageloop.h"
#include "output/stagedfile.h"
#include "platform/decodebudget.h"
#include <QFuture>
#include <QImage>
#include <memory>

class TImageSink : public TPageSink {
public:
    explicit TImageSink(QString outputPath, const TImageEncodeOptions &options = {});
    ~TImageSink() override;

    bool BeginDocument(const TSinkDocument &doc, QString *error) override;
    QPainter *BeginPage(int page, QString *error) override;
    bool EndPage(int page, QString *error) override;
    bool Finish(QStringList *files, QString *error) override;
    void Abort() override;
    qint64 PageMemory(const TSinkDocument &doc) const override;

private:
    struct TEncoded {
        QByteArray data;
        QString error;
    };
    bool Collect(QString *error);

    QString m_output;
    TImageEncodeOptions m_options;
    TSinkDocument m_doc;
    TImageFileFormat m_format = TImageFileFormat::Png;
    bool m_multiPage = false;
    TStagedFiles m_staged;
    QImage m_canvas;  // every page is drawn here
    TDecodeBudget::TReservation m_canvasHeld;  // m_canvas in the job's memory limit
    std::unique_ptr<QPainter> m_painter;
    QFuture<TEncoded> m_pending;
    QString m_pendingName;
    QList<QByteArray> m_containerPages;
    QStringList m_files;
};
