#pragma once
// Page metrics and the layout state derived from the settings: where the page,
// the margins and every cell lie on the active output, and whether a layout
// can be built at all.
//
// Numbers: every real-to-pixel conversion rounds half to even (RoundHalfEven),
// integer division truncates toward zero, and rectangles have exclusive right
// and bottom edges. QRect is used only as a carrier: the exclusive right edge
// of a QRect r is r.x() + r.width() (see RectRight), never r.right().
#include "engine/basetypes.h"
#include "engine/layoutsettings.h"
#include "engine/outputsettings.h"
#include "engine/picturelist.h"
#include "platform/printercaps.h"
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

// ---------------------------------------------------------------------------
// Numeric helpers

// Nearest integer, halves to the even neighbour; clamps to the int range and
// maps NaN to 0 so that no hostile setting can cause undefined behaviour.
int RoundHalfEven(double v);

// Exclusive right and bottom edges of a rectangle, and a rectangle built from
// four edges (the width and height may come out zero or negative).
inline int RectRight(const QRect &r) { return r.x() + r.width(); }
inline int RectBottom(const QRect &r) { return r.y() + r.height(); }
inline QRect RectFromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// ---------------------------------------------------------------------------
// Page sizes and printer papers

// A standard PDF page size in points (1/72 inch).
struct TPageSize {
    const char *Name;
    int Height;
    int Width;
};

constexpr int PdfStandardSizeCount = 10;
constexpr int PdfCustomSizeIndex = 10;
extern const std::array<TPageSize, PdfStandardSizeCount> PdfPageSizes;

// One paper offered by a printer driver.
struct TPaperInfo {
    QString papername;
    quint16 paperID = 0;
    QPoint papersize;  // width, height in tenths of a millimetre
};
using TPaperInfos = std::vector<TPaperInfo>;
using TPaperSizes = std::vector<QPoint>;

// ---------------------------------------------------------------------------
// Metrics of the active output and of the preview

// Which output the page is laid out for (the output tabs of the layout window).
enum TActiveOutput { aoPrinter = 0, aoPdf = 1, aoImage = 2 };

struct TPageMetrics {
    // Device: printer pixels, PDF pixels at the PDF resolution or image pixels.
    int dpiX = 0, dpiY = 0;
    int devTotalWidth = 0, devTotalHeight = 0;          // whole paper
    int devOffX = 0, devOffY = 0;                       // printable area's corner
    int devPrintableWidth = 0, devPrintableHeight = 0;  // printable area
    int devPageWidth = 0, devPageHeight = 0;            // inside the margins
    int devCellWidth = 0, devCellHeight = 0;            // 0 when spacing leaves no room
    TColor PaperColor = clWhite;                        // paper colour of the output

    // Preview.
    int scrDpi = 0;
    int scrPrintableWidth = 0, scrPrintableHeight = 0;
    int scrOffX = 0, scrOffY = 0;
    double screenScaleX = 0.0, screenScaleY = 0.0;  // preview pixels per device pixel
    QRect previewRect;  // the preview page inside the preview panel

    // Where the page renderer put header, footer and logo in the preview
    // (hit-testing of the cell editor).
    int screenHeaderY = 0, screenFooterY = 0;
    QRect screenLogoRect;
};

// ---------------------------------------------------------------------------
// Layout state

// How fixed-size photos share a page in paper save: a first block and a second
// block of upright or turned photos (see PaperSaveArrangement).
struct TPaperSaveLayout {
    int Arrangement = 0;  // 0..3
    int Rows1 = 0, Cols1 = 0;
    int Rows2 = 0, Cols2 = 0;
    bool operator==(const TPaperSaveLayout &) const = default;
};

// A [page][column][row] array.
template <typename T>
class TGrid3 {
public:
    void Reset(int pages, int columns, int rows, T fill = T())
    {
        m_pages = pages > 0 ? pages : 0;
        m_cols = columns > 0 ? columns : 0;
        m_rows = rows > 0 ? rows : 0;
        m_cells.assign(size_t(m_pages) * size_t(m_cols) * size_t(m_rows), fill);
        m_fill = fill;
    }
    // Appends empty pages until `page` exists.
    void EnsurePage(int page)
    {
        if (page >= m_pages) {
            m_pages = page + 1;
            m_cells.resize(size_t(m_pages) * size_t(m_cols) * size_t(m_rows), m_fill);
        }
    }
    int Pages() const { return m_pages; }
    int Columns() const { return m_cols; }
    int Rows() const { return m_rows; }
    bool Contains(int page, int col, int row) const
    {
        return page >= 0 && page < m_pages && col >= 0 && col < m_cols && row >= 0 && row < m_rows;
    }
    // Out-of-range positions read as empty.
    T Get(int page, int col, int row) const
    {
        return Contains(page, col, row) ? m_cells[Index(page, col, row)] : m_fill;
    }
    void Set(int page, int col, int row, T v)
    {
        if (Contains(page, col, row))
            m_cells[Index(page, col, row)] = v;
    }

private:
    size_t Index(int page, int col, int row) const
    {
        return (size_t(page) * size_t(m_cols) + size_t(col)) * size_t(m_rows) + size_t(row);
    }
    int m_pages = 0, m_cols = 0, m_rows = 0;
    T m_fill = T();
    std::vector<T> m_cells;
};

struct TLayoutState {
    // Values in use for the page mode in force.
    int GridColumns = 1, GridRows = 1;
    bool UseRotateBestFit = false;
    double UseSpacing = 0.0;
    int UseSpacingUnit = luPercent;
    bool UseDropShadow = false;
    int UsePictureBorder = 0;

    // Page assignment.
    TGrid3<PPictureRec> PageGrid;  // picture whose top-left cell is here
    TGrid3<bool> CellTaken;        // covered by a placed picture or its span
    int LastPage = 0;              // page count - 1; 0 when nothing to show
    TPaperSaveLayout PaperSave;

    // Device cells, refreshed on every preview painting.
    int DevCellWidth = 0, DevCellHeight = 0;
    int DevGapX = 0, DevGapY = 0;
    int DevShadowMargin = 0;

    // Values of the render pass in progress.
    TColor PaperColor = clWhite;
    int BorderInset = 0;
    int ShadowMargin = 0;

    // Why a layout cannot be built (see LayoutStatus).
    bool SpacingExceeded = false;
    bool MarginsExceeded = false;
    bool SizeExceeded = false;
};

// ---------------------------------------------------------------------------
// Operations

// The rectangle inside the margins for a whole page and its printable area
// at resolutions rx, ry (pixels per inch).
QRect MarginRect(const QRect &page, const QRect &printable, int rx, int ry,
                 const TLayoutSettings &settings);

// The margin rectangle of the device page (page and printable area from the
// metrics).
QRect DeviceMarginRect(const TPageMetrics &m, const TLayoutSettings &settings);

// Fills the device part of the metrics (resolution, paper, offsets, printable
// area, paper colour) for the chosen output. For the image output it first
// exchanges OutImageWidth and OutImageHeight when they disagree with the page
// orientation (returns true in *imageSwapped then). Printer errors are thrown
// as EPrinterError (platform/printercaps.h) with the printer's own message and
// leave `m` unchanged. A printer reporting more than MaxRenderDpi is scaled
// down to it.
void ComputeOutputMetrics(TPageMetrics &m, TOutputSettings &out, const TLayoutSettings &settings,
                          TActiveOutput which, const TPrinterCaps *printer,
                          bool *imageSwapped = nullptr);

// Page size of the PDF output in points (width, height, portrait).
QSizeF PdfPagePoints(const TOutputSettings &out);

// Places the preview page inside a panel of clientWidth x clientHeight and
// fills the preview part of the metrics (previewRect, screenScale*, scr*).
// A degenerate device page or panel gives an empty preview, never a division
// by zero.
void PlacePreview(TPageMetrics &m, int clientWidth, int clientHeight);

// Rebuilds the values in use, the grid and the page assignment; sets
// SizeExceeded and lowers `page` to LastPage when it lies beyond.
// In Fixed Photo Size it also sets devPageWidth/Height and devCellWidth/Height.
void RebuildLayout(TLayoutState &state, TPageMetrics &m, const TLayoutSettings &settings,
                   TPictureRecList &pictures, int &page);

// Gaps and cell size on one target.
struct TCellMetrics {
    int GapX = 0, GapY = 0;
    int CellWidth = 0, CellHeight = 0;
};

// `target` is the area inside the margins on the target (less a logo band),
// `r` its resolution; header and footer band heights are in target pixels.
TCellMetrics CellMetrics(const QRect &target, int r, int headerBand, int footerBand,
                         const TLayoutSettings &settings, const TLayoutState &state);

// Rectangle of the cell at (col, row) spanning ncols x nrows cells; a span
// includes the gaps between the cells it covers.
QRect GridCellRect(const QRect &target, const TCellMetrics &cm, int col, int row, int ncols,
                   int nrows, int headerBand);

// What the page renderer measured on the preview for ComputeDeviceCells.
struct TDeviceBands {
    QRect screenTarget;       // area inside the margins on the preview (T)
    int screenHeaderBand = 0; // hb, preview pixels
    int screenFooterBand = 0; // fb, preview pixels
    int screenGap = 0;        // s, the preview gap
    int devHeaderBand = 0;    // page header band at device resolution (0 when hb is 0)
    int devFooterBand = 0;    // page footer band at device resolution (0 when fb is 0)
    int screenLogoHeight = 0; // logo band in preview pixels (0 without a logo band)
    QRect screenLogoRect;     // logo's preview rectangle, empty without logo
};

// Device cell size, gaps and shadow margin; sets SpacingExceeded when a cell
// would not exceed 0.7 inch plus the shadow margin (the width measured at
// dpiX, the height at dpiY), and the preview's header, footer and logo
// positions.
void ComputeDeviceCells(TLayoutState &state, TPageMetrics &m, const TLayoutSettings &settings,
                        const TDeviceBands &bands);

// The area inside the margins is narrower or lower than a tenth of the
// printable area.
bool MarginsExceeded(const TPageMetrics &m);

// Start of a preview painting: sets MarginsExceeded from the metrics and
// clears SpacingExceeded, which only ComputeDeviceCells may set again. Returns
// whether the page may be drawn (neither margins nor the photo size block it).
// Without the reset a spacing failure seen before the margins grew too large
// would go on being reported after the spacing was put right.
bool BeginPreviewPass(TLayoutState &state, const TPageMetrics &m);

// Drop-shadow margin in pixels at resolution r.
int ShadowMarginFor(int r);

// A size as text: 8.5" x 11" or 21cm x 29.7cm.
QString PageSizeText(double width, double height, bool inches);

// Printer papers (throw EPrinterError on driver errors).
TPaperInfos GetPaperInfos(const TPrinterCaps &printer);
int GetCurrentPaperID(const TPrinterCaps &printer);
// Makes the first paper of exactly that name current; false when none has it.
bool SelectPaper(TPrinterCaps &printer, const QString &name);
