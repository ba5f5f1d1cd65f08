#pragma once
// The page loop of every output: each page of a range drawn by the page
// renderer at the output's resolution into a sink, which makes a PDF
// document, picture files or a print job of them.
#include "output/imagewriter.h"
#include "engine/basetypes.h"
#include "engine/encodedpicture.h"
#include "engine/geometry.h"
#include "engine/layoutstatus.h"
#include <QString>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

struct TAppState;
class TDecodeBudget;
class TPrinterCaps;
class QPainter;

// Page metrics for the PDF or image output, the layout rebuilt for them, and
// the checks the preview makes before it draws (margins, cell size, spacing).
// The status tells whether the layout can be exported; `imageSwapped` reports
// that the image size was turned to follow the page orientation.
// For the printer the capabilities of the chosen printer are needed; printer
// errors are thrown as EPrinterError.
TLayoutStatus PrepareOutputLayout(TAppState &app, TActiveOutput which,
                                  bool *imageSwapped = nullptr,
                                  const TPrinterCaps *printer = nullptr);

// Number of cells the progress counts for pages first..last (0-based,
// inclusive): every grid position that holds a record, blank cells included.
int ProgressTotal(const TAppState &app, int first, int last);

// File name of page `pageNumber` (1-based) of `pageCount` pages written to
// `output`: "stem-07.ext" with the number padded to the digits of the count,
// and to at least two.
QString PageFileName(const QString &output, int pageNumber, int pageCount);

// Where the pages of a job go. The loop calls BeginDocument once, then for
// every page BeginPage (the painter to draw it with) and EndPage, and at the
// end Finish; on an error or a cancel it calls Abort instead of Finish, after
// which nothing of the job may remain (no file, no queued print job).
struct TSinkDocument {
    int width = 0;    // whole page in device pixels
    int height = 0;
    int dpi = 0;      // device pixels per inch
    int first = 0;    // 0-based range of the job, inclusive
    int last = 0;
    int pageCount = 0;  // pages of the whole layout
    TColor paper = clWhite;
    // The job's memory limit, which its decodes share. A sink that holds
    // page-sized memory of its own (a canvas, a page still being encoded
    // while the next is drawn) holds it here, so that the decodes make room
    // for it instead of adding to it. Lives until Finish or Abort returns.
    TDecodeBudget *memory = nullptr;
};

class TPageSink {
public:
    virtual ~TPageSink() = default;
    virtual bool BeginDocument(const TSinkDocument &doc, QString *error) = 0;
    // The painter for `page`, its device pixels in page coordinates and the
    // page already cleared to the paper colour; null on failure.
    virtual QPainter *BeginPage(int page, QString *error) = 0;
    virtual bool EndPage(int page, QString *error) = 0;
    // Completes the job; files written go to `files`.
    virtual bool Finish(QStringList *files, QString *error) = 0;
    // Also hands back everything held in the job's memory limit.
    virtual void Abort() = 0;
    // What one page of `doc` holds while it is drawn (a canvas); the job's
    // limit grows by it, so that the decodes of a page keep their room
    // beside it.
    virtual qint64 PageMemory(const TSinkDocument &doc) const
    {
        Q_UNUSED(doc);
        return 0;
    }

    // Quality at which the sink takes pictures encoded as JPEG where they
    // are decoded (see TEncodedPicture); 0: it takes none.
    virtual int PictureJpegQuality() const { return 0; }
    // A picture the page being drawn shows by its mark; given before the
    // page's EndPage, which reports when the sink could not keep it.
    virtual void KeepPicture(const std::shared_ptr<const TEncodedPicture> &) {}
};

struct TPageLoopJob {
    int firstPage = 0;  // 0-based, inclusive
    int lastPage = -1;  // -1: the layout's last page
    TOutputKind kind = okPdf;  // what the renderer is told it draws for
    // Called after every cell drawn: cells done, cells in all. Runs on the
    // loop's thread.
    std::function<void(int, int)> progress;
    // Called before each page is drawn with its 0-based index.
    std::function<void(int)> pageStarted;
    // Read before every page; set from any thread to stop the job.
    const std::atomic<bool> *cancel = nullptr;
    // Most memory the job's decodes may hold at once (their estimated
    // peaks), on top of the process-wide decode budget; 0: kJobDecodeBytes.
    // A picture that needs more decodes alone. The sink's page memory
    // (PageMemory) comes on top; what it holds beyond that comes out of it
    // (a picture file being encoded holds all of it: the decodes take turns
    // meanwhile).
    qint64 decodeBytes = 0;
};

// The shared decode budget guards the whole process and may be gigabytes.
// Without a limit of its own, a long job sooner or later meets the moment
// when its largest pictures decode together on every core, and its peak
// memory grows with its length; with it, 500 pictures need no more than 20.
constexpr qint64 kJobDecodeBytes = qint64(128) << 20;

struct TExportResult {
    bool ok = false;
    bool cancelled = false;
    QString error;
    int errorPage = -1;         // 0-based page the error happened on, -1 outside a page
    QStringList files;          // written, in page order
    QStringList unreadable;     // pictures drawn as nothing because they did not decode
    QHash<QString, QString> unreadableWhy;  // of those, the ones with more to say (a decoder module missing)
    int pages = 0;              // pages drawn
    qint64 pdfJpegBytesBefore = 0;  // pictures the PDF writer encoded itself (background, logo,
    qint64 pdfJpegBytesAfter = 0;   // shadowed cells), and after re-encoding at pdfJpegQuality
    int pdfPicturesPlaced = 0;      // pictures encoded once at pdfJpegQuality where decoded
};

// The one page loop of every output: draws pages first..last of the prepared
// layout (PrepareOutputLayout first) into `sink`, with the background
// rendered once per job and the pictures of coming pages decoded ahead on
// the thread pool. Needs no window; may run on any one thread as long as
// `app` is not changed meanwhile.
TExportResult RunPageLoop(TAppState &app, const TPageLoopJob &job, TPageSink &sink);

struct TExportJob {
    TOutputKind kind = okPdf;  // okPdf or okImage
    QString outputPath;        // PDF file, or image file (named per page if more than one)
    int firstPage = 0;         // 0-based, inclusive
    int lastPage = -1;         // -1: the layout's last page
    int pdfJpegQuality = 75;   // pictures embedded in a PDF
    TImageEncodeOptions imageOptions;  // page files of the formats that have options
    // Called after every cell drawn: cells done, cells in all.
    std::function<void(int, int)> progress;
    // Called before each page is drawn with its 0-based index.
    std::function<void(int)> pageStarted;
    // Read between pages; set from any thread to stop the export.
    const std::atomic<bool> *cancel = nullptr;
    // The project the layout was read from, when there is one: an input
    // like the pictures, never to be replaced by an output.
    QString projectFile;
};

// Every file name the export of `job` writes, in page order.
QStringList ExportFileNames(const TAppState &app, const TExportJob &job);

// Runs the export over the prepared layout (PrepareOutputLayout first) with
// the PDF or image-files sink. On failure or cancel nothing is left under any
// output name, and nothing is written when an output name is one of the
// layout's own pictures; files it replaces stay untouched until the whole
// export has succeeded.
TExportResult ExportLayout(TAppState &app, const TExportJob &job);

// Copies what a job needs of a layout (settings, output settings, folders and
// the pictures) into `to`, with a fresh layout state, so that a job on a
// worker thread never touches the window's own metrics and state.
void CopyLayoutForJob(const TAppState &from, TAppState &to);
