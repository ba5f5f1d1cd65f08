#pragma once
// The page loop of the file outputs: every page of a range drawn by the page
// renderer at the output's resolution and written as a PDF document or as
// picture files.
#include "engine/basetypes.h"
#include "engine/geometry.h"
#include "engine/layoutstatus.h"
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

struct TAppState;

// Page metrics for the PDF or image output, the layout rebuilt for them, and
// the checks the preview makes before it draws (margins, cell size, spacing).
// The status tells whether the layout can be exported; `imageSwapped` reports
// that the image size was turned to follow the page orientation.
TLayoutStatus PrepareOutputLayout(TAppState &app, TActiveOutput which,
                                  bool *imageSwapped = nullptr);

// Number of cells the progress counts for pages first..last (0-based,
// inclusive): every grid position that holds a record, blank cells included.
int ProgressTotal(const TAppState &app, int first, int last);

// File name of page `pageNumber` (1-based) of `pageCount` pages written to
// `output`: "stem-07.ext" with the number padded to the digits of the count,
// and to at least two.
QString PageFileName(const QString &output, int pageNumber, int pageCount);

struct TExportJob {
    TOutputKind kind = okPdf;  // okPdf or okImage
    QString outputPath;        // PDF file, or image file (named per page if more than one)
    int firstPage = 0;         // 0-based, inclusive
    int lastPage = -1;         // -1: the layout's last page
    int pdfJpegQuality = 75;   // pictures embedded in a PDF
    int imageJpegQuality = 90; // JPEG page files
    // Called after every cell drawn: cells done, cells in all.
    std::function<void(int, int)> progress;
    // Read between pages; set from any thread to stop the export.
    const std::atomic<bool> *cancel = nullptr;
};

struct TExportResult {
    bool ok = false;
    bool cancelled = false;
    QString error;
    QStringList files;          // written, in page order
    QStringList unreadable;     // pictures drawn as nothing because they did not decode
    int pages = 0;              // pages drawn
    qint64 pdfJpegBytesBefore = 0;  // embedded pictures at the PDF writer's quality
    qint64 pdfJpegBytesAfter = 0;   // and after re-encoding at pdfJpegQuality
};

// Every file name the export of `job` writes, in page order.
QStringList ExportFileNames(const TAppState &app, const TExportJob &job);

// Runs the export over the prepared layout (PrepareOutputLayout first). On
// failure or cancel nothing is left under any output name, and nothing is
// written when an output name is one of the layout's own pictures; files it replaces
// stay untouched until the whole export has succeeded.
TExportResult ExportLayout(TAppState &app, const TExportJob &job);
