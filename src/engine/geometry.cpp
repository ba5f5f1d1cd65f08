#include "engine/geometry.h"
#include "engine/pageassign.h"
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Longest side a PDF page may have: 200 inches, the limit PDF readers accept.
constexpr double MaxPdfPoints = 200.0 * 72.0;

// Fixed photo grids with more positions per page than this are refused: only a
// photo of a few hundredths of an inch gets there, and its page grid would
// need hundreds of megabytes.
constexpr qint64 MaxPhotoSlotsPerPage = 10000;

double FiniteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// Margins and spacing are lengths: a negative or non-numeric value counts as 0.
double NonNegative(double v)
{
    return (std::isfinite(v) && v > 0.0) ? v : 0.0;
}

int ClampInt(int v, int lo, int hi)
{
    return std::clamp(v, lo, hi);
}

// Pixels for a length `value` in `unit` on a target of resolution r; percent
// is of `base`.
int LengthToPixels(double value, int unit, int r, int base)
{
    value = NonNegative(value);
    switch (unit) {
    case luInch:
        return RoundHalfEven(double(r) * value);
    case luCm:
        return RoundHalfEven(double(r) * value / 2.54);
    default:
        return RoundHalfEven(double(base) * value / 100.0);
    }
}

int ValidPdfDpi(int dpi)
{
    // The PDF resolutions offered; anything else is read as the default.
    return (dpi == 72 || dpi == 150 || dpi == 300 || dpi == 600) ? dpi : 150;
}

}  // namespace

int RoundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    // A value that is a half in exact arithmetic often arrives a few units in
    // the last place off it (51 dpi x 1.27 cm / 2.54 gives 25.499999999999996),
    // which would decide the rounding by floating-point noise. Such a value is
    // taken as the half it stands for; no pixel computation here gets that
    // close to a half by any other way.
    const double half = std::floor(v) + 0.5;
    if (std::fabs(v - half) <= 1e-12 * std::max(1.0, std::fabs(v)))
        v = half;
    // The default floating-point environment rounds to nearest, ties to even.
    return int(std::nearbyint(v));
}

const std::array<TPageSize, PdfStandardSizeCount> PdfPageSizes = {{
    {"A3", 1190, 842},
    {"A4", 842, 595},
    {"A5", 595, 419},
    {"B4", 1031, 728},
    {"B5", 728, 516},
    {"C5", 649, 459},
    {"Executive", 756, 522},
    {"Letter", 792, 612},
    {"Folio", 936, 612},
    {"Legal", 1008, 612},
}};

QRect MarginRect(const QRect &page, const QRect &printable, int rx, int ry,
                 const TLayoutSettings &s)
{
    const int aL = printable.x(), aT = printable.y();
    const int aR = RectRight(printable), aB = RectBottom(printable);
    const double mL = NonNegative(s.MarginL), mT = NonNegative(s.MarginT);
    const double mR = NonNegative(s.MarginR), mB = NonNegative(s.MarginB);

    if (s.MarginUnit == luInch || s.MarginUnit == luCm) {
        const double f = s.MarginUnit == luCm ? 1.0 / 2.54 : 1.0;
        // Measured from the paper's edges, but never beyond the printable area.
        const qint64 left = qint64(page.x()) + RoundHalfEven(rx * mL * f);
        const qint64 top = qint64(page.y()) + RoundHalfEven(ry * mT * f);
        const qint64 right = qint64(RectRight(page)) - RoundHalfEven(rx * mR * f);
        const qint64 bottom = qint64(RectBottom(page)) - RoundHalfEven(ry * mB * f);
        return RectFromEdges(int(std::max<qint64>(aL, left)), int(std::max<qint64>(aT, top)),
                             int(std::min<qint64>(aR, right)),
                             int(std::min<qint64>(aB, bottom)));
    }
    // Percent of the printable area's smaller side, from the printable edges.
    const int m = std::min(printable.width(), printable.height());
    const int l = RoundHalfEven(mL * m / 100.0), t = RoundHalfEven(mT * m / 100.0);
    const int r = RoundHalfEven(mR * m / 100.0), b = RoundHalfEven(mB * m / 100.0);
    return RectFromEdges(aL + l, aT + t, aR - r, aB - b);
}

QRect DeviceMarginRect(const TPageMetrics &m, const TLayoutSettings &settings)
{
    return MarginRect(QRect(0, 0, m.devTotalWidth, m.devTotalHeight),
                      QRect(m.devOffX, m.devOffY, m.devPrintableWidth, m.devPrintableHeight),
                      m.dpiX, m.dpiY, settings);
}

QSizeF PdfPagePoints(const TOutputSettings &out)
{
    if (out.PDFSizeIndex >= 0 && out.PDFSizeIndex < PdfStandardSizeCount) {
        const TPageSize &ps = PdfPageSizes[size_t(out.PDFSizeIndex)];
        return QSizeF(ps.Width, ps.Height);
    }
    if (out.PDFSizeIndex < 0) {
        const TPageSize &ps = PdfPageSizes[1];
        return QSizeF(ps.Width, ps.Height);
    }
    const double f = out.CustomPdfInches ? 72.0 : 72.0 / 2.54;
    // The custom size dialog accepts nothing below 1 x 1; a damaged setting is
    // held to the same floor and to the largest page a PDF may have.
    const double lo = f;
    const double w = std::clamp(FiniteOr(out.CustomPdfWidth * f, lo), lo, MaxPdfPoints);
    const double h = std::clamp(FiniteOr(out.CustomPdfHeight * f, lo), lo, MaxPdfPoints);
    return QSizeF(w, h);
}

void ComputeOutputMetrics(TPageMetrics &m, TOutputSettings &out, const TLayoutSettings &settings,
                          TActiveOutput which, const TPrinterCaps *printer, bool *imageSwapped)
{
    if (imageSwapped)
        *imageSwapped = false;
    // The image size follows the page orientation whichever output is active.
    if ((!settings.Landscape && out.OutImageWidth > out.OutImageHeight) ||
        (settings.Landscape && out.OutImageWidth < out.OutImageHeight)) {
        std::swap(out.OutImageWidth, out.OutImageHeight);
        if (imageSwapped)
            *imageSwapped = true;
    }

    TPageMetrics r = m;
    switch (which) {
    case aoPdf: {
        const int dpi = ValidPdfDpi(out.PdfDpi);
        const QSizeF pts = PdfPagePoints(out);
        r.dpiX = r.dpiY = dpi;
        int w = RoundHalfEven(pts.width() * dpi / 72.0);
        int h = RoundHalfEven(pts.height() * dpi / 72.0);
        if (settings.Landscape)
            std::swap(w, h);
        r.devTotalWidth = r.devPrintableWidth = w;
        r.devTotalHeight = r.devPrintableHeight = h;
        r.devOffX = r.devOffY = 0;
        r.PaperColor = clWhite;
        break;
    }
    case aoImage: {
        r.dpiX = r.dpiY = ClampInt(out.OutImageDpi, 50, 1200);
        r.devTotalWidth = r.devPrintableWidth = ClampInt(out.OutImageWidth, 1, 99999);
        r.devTotalHeight = r.devPrintableHeight = ClampInt(out.OutImageHeight, 1, 99999);
        r.devOffX = r.devOffY = 0;
        r.PaperColor = out.OutImageColor;
        break;
    }
    case aoPrinter: {
        if (!printer)
            throw EPrinterError(QCoreApplication::translate("Geometry", "No printer is available."));
        const QSize dpi = printer->Resolution();
        const QSize total = printer->PhysicalSize();
        const QPoint off = printer->PhysicalOffset();
        const QSize printable = printer->PrintableSize();
        if (dpi.width() <= 0 || dpi.height() <= 0 || total.width() <= 0 || total.height() <= 0)
            throw EPrinterError(QCoreApplication::translate("Geometry", "The printer reports no usable page size."));
        // Above MaxRenderDpi every device value is scaled down to it.
        const double fx = dpi.width() > MaxRenderDpi ? double(MaxRenderDpi) / dpi.width() : 1.0;
        const double fy = dpi.height() > MaxRenderDpi ? double(MaxRenderDpi) / dpi.height() : 1.0;
        r.dpiX = std::min(dpi.width(), MaxRenderDpi);
        r.dpiY = std::min(dpi.height(), MaxRenderDpi);
        r.devTotalWidth = std::max(1, RoundHalfEven(total.width() * fx));
        r.devTotalHeight = std::max(1, RoundHalfEven(total.height() * fy));
        // A driver's printable area is kept inside its paper.
        r.devOffX = ClampInt(RoundHalfEven(off.x() * fx), 0, r.devTotalWidth - 1);
        r.devOffY = ClampInt(RoundHalfEven(off.y() * fy), 0, r.devTotalHeight - 1);
        r.devPrintableWidth =
            ClampInt(RoundHalfEven(printable.width() * fx), 1, r.devTotalWidth - r.devOffX);
        r.devPrintableHeight =
            ClampInt(RoundHalfEven(printable.height() * fy), 1, r.devTotalHeight - r.devOffY);
        r.PaperColor = clWhite;
        break;
    }
    }
    m = r;
}

void PlacePreview(TPageMetrics &m, int clientWidth, int clientHeight)
{
    const int cw = clientWidth - 10, ch = clientHeight - 10;
    const int W = m.devTotalWidth, H = m.devTotalHeight;
    if (cw <= 0 || ch <= 0 || W <= 0 || H <= 0) {
        m.previewRect = QRect(5, 5, 0, 0);
        m.screenScaleX = m.screenScaleY = 0.0;
        m.scrOffX = m.scrOffY = m.scrPrintableWidth = m.scrPrintableHeight = m.scrDpi = 0;
        return;
    }
    int width, height, left, top;
    // cw / ch >= W / H, compared without rounding.
    if (qint64(cw) * H >= qint64(W) * ch) {
        height = ch;
        width = RoundHalfEven(double(ch) / H * W);
        left = (cw - width) / 2 + 5;
        top = 5;
    } else {
        width = cw;
        height = RoundHalfEven(double(cw) / W * H);
        left = 5;
        top = (ch - height) / 2 + 5;
    }
    m.previewRect = QRect(left, top, width, height);
    m.screenScaleX = double(width) / W;
    m.screenScaleY = double(height) / H;
    m.scrOffX = RoundHalfEven(m.devOffX * m.screenScaleX);
    m.scrOffY = RoundHalfEven(m.devOffY * m.screenScaleY);
    m.scrPrintableWidth = RoundHalfEven(m.devPrintableWidth * m.screenScaleX);
    m.scrPrintableHeight = RoundHalfEven(m.devPrintableHeight * m.screenScaleY);
    m.scrDpi = RoundHalfEven(m.dpiX * m.screenScaleX);
}

void RebuildLayout(TLayoutState &state, TPageMetrics &m, const TLayoutSettings &s,
                   TPictureRecList &pictures, int &page)
{
    state.SizeExceeded = false;
    switch (s.PageMode) {
    case pmFullsize:
        state.UseRotateBestFit = true;
        state.GridColumns = state.GridRows = 1;
        state.UseSpacing = 0.0;
        state.UseSpacingUnit = luPercent;
        state.UsePictureBorder = 0;
        state.UseDropShadow = false;
        AssignPages(state, pictures);
        break;
    case pmColumnsRows:
        state.UseRotateBestFit = s.RotateBestFit;
        state.GridColumns = ClampInt(s.Columns, LayoutLimits::MinGrid, LayoutLimits::MaxGrid);
        state.GridRows = ClampInt(s.Rows, LayoutLimits::MinGrid, LayoutLimits::MaxGrid);
        state.UseSpacing = std::min(NonNegative(s.Spacing), LayoutLimits::MaxSpacing);
        state.UseSpacingUnit = (s.SpacingUnit == luInch || s.SpacingUnit == luCm) ? s.SpacingUnit
                                                                                 : luPercent;
        state.UseDropShadow = s.DropShadow;
        state.UsePictureBorder = s.PictureBorder ? 1 : 0;
        AssignPages(state, pictures);
        break;
    case pmDimension: {
        state.UseRotateBestFit = true;
        const QRect mr = DeviceMarginRect(m, s);
        m.devPageWidth = mr.width();
        m.devPageHeight = mr.height();
        const double dw = NonNegative(s.DimWidth), dh = NonNegative(s.DimHeight);
        if (dw == 0.0 || dh == 0.0) {
            state.SizeExceeded = true;
            break;
        }
        state.UseDropShadow = false;
        state.UsePictureBorder = 0;
        state.DevCellWidth = m.devCellWidth = RoundHalfEven(m.dpiX * dw);
        state.DevCellHeight = m.devCellHeight = RoundHalfEven(m.dpiY * dh);
        // A photo too small to cover a single device pixel has no size at all.
        if (m.devCellWidth <= 0 || m.devCellHeight <= 0) {
            state.SizeExceeded = true;
            break;
        }
        if (s.DimOrientation == doPaperSave) {
            const TPaperSaveLayout ps = PaperSaveArrangement(m.devCellWidth, m.devCellHeight,
                                                             m.devPageWidth, m.devPageHeight);
            const qint64 slotCount = qint64(ps.Rows1) * ps.Cols1 + qint64(ps.Rows2) * ps.Cols2;
            if (slotCount <= 0 || slotCount > MaxPhotoSlotsPerPage) {
                state.SizeExceeded = true;
            } else {
                state.PaperSave = ps;
                AssignPagesPaperSave(state, pictures);
            }
        } else {
            const int cols = m.devPageWidth / m.devCellWidth;
            const int rows = m.devPageHeight / m.devCellHeight;
            // The grid in use changes only with a layout that can be built, so
            // the previous assignment and its grid stay consistent.
            if (cols <= 0 || rows <= 0 || qint64(cols) * rows > MaxPhotoSlotsPerPage) {
                state.SizeExceeded = true;
            } else {
                state.GridColumns = cols;
                state.GridRows = rows;
                AssignPages(state, pictures);
            }
        }
        break;
    }
    }
    if (state.LastPage < page)
        page = state.LastPage;
    if (page < 0)
        page = 0;
}

TCellMetrics CellMetrics(const QRect &T, int r, int headerBand, int footerBand,
                         const TLayoutSettings &s, const TLayoutState &state)
{
    TCellMetrics cm;
    const qint64 C = std::max(1, state.GridColumns), R = std::max(1, state.GridRows);
    if (s.PageMode == pmDimension) {
        cm.CellWidth = RoundHalfEven(r * NonNegative(s.DimWidth));
        cm.CellHeight = RoundHalfEven(r * NonNegative(s.DimHeight));
        if (s.DimOrientation != doPaperSave) {
            cm.GapX = RoundHalfEven(double(T.width() - C * cm.CellWidth) / double(C + 1));
            cm.GapY = RoundHalfEven(double(T.height() - R * cm.CellHeight) / double(R + 1));
        }
        return cm;
    }
    const int g = LengthToPixels(state.UseSpacing, state.UseSpacingUnit, r,
                                 std::min(T.width(), T.height()));
    cm.GapX = cm.GapY = g;
    cm.CellWidth = RoundHalfEven(double(T.width() - (C + 1) * g) / double(C));
    cm.CellHeight = RoundHalfEven(
        double(qint64(T.height()) - headerBand - footerBand - (R + 1) * g) / double(R));
    return cm;
}

QRect GridCellRect(const QRect &T, const TCellMetrics &cm, int col, int row, int ncols,
                   int nrows, int headerBand)
{
    const int gx = cm.GapX, gy = cm.GapY, cw = cm.CellWidth, ch = cm.CellHeight;
    const int left = T.x() + gx + (cw + gx) * col;
    const int top = T.y() + headerBand + gy + (ch + gy) * row;
    const int right = T.x() + (cw + gx) * (col + ncols);
    const int bottom = T.y() + headerBand + (ch + gy) * (row + nrows);
    return RectFromEdges(left, top, right, bottom);
}

int ShadowMarginFor(int r)
{
    return (int(std::trunc(r * 20.0 / 96.0)) + 2 * RoundHalfEven(r * 2.0 / 96.0)) / 2;
}

void ComputeDeviceCells(TLayoutState &state, TPageMetrics &m, const TLayoutSettings &s,
                        const TDeviceBands &b)
{
    state.SpacingExceeded = false;
    const QRect &T = b.screenTarget;
    const qint64 C = std::max(1, state.GridColumns), R = std::max(1, state.GridRows);

    if (s.PageMode == pmDimension) {
        if (s.DimOrientation != doPaperSave) {
            state.DevGapX = RoundHalfEven(double(m.devPageWidth - qint64(m.devCellWidth) * C) /
                                          double(C + 1));
            state.DevGapY = RoundHalfEven(
                double(m.devPageHeight - qint64(m.devCellHeight) * R) / double(R + 1));
        } else {
            // Paper-save slots carry their own gaps (PaperSaveCellRect).
            state.DevGapX = state.DevGapY = 0;
        }
        state.DevCellWidth = m.devCellWidth;
        state.DevCellHeight = m.devCellHeight;
        state.DevShadowMargin = 0;
        m.screenHeaderY = T.y();
        m.screenFooterY = RectBottom(T);
        m.screenLogoRect = QRect();
        return;
    }

    const int g = LengthToPixels(state.UseSpacing, state.UseSpacingUnit, m.dpiY,
                                 std::min(m.devPageWidth, m.devPageHeight));
    const int header = b.screenHeaderBand > 0 ? b.devHeaderBand : 0;
    const int footer = b.screenFooterBand > 0 ? b.devFooterBand : 0;
    const int logo = (m.scrDpi > 0 && b.screenLogoHeight > 0)
                         ? RoundHalfEven(double(m.dpiY) * b.screenLogoHeight / m.scrDpi)
                         : 0;
    state.DevGapX = state.DevGapY = g;
    state.DevCellWidth = RoundHalfEven(double(m.devPageWidth - (C + 1) * g) / double(C));
    state.DevCellHeight = RoundHalfEven(
        double(qint64(m.devPageHeight) - header - footer - logo - (R + 1) * g) / double(R));
    state.DevShadowMargin = state.UseDropShadow ? ShadowMarginFor(m.dpiY) : 0;

    // A cell must exceed 0.7 inch plus the shadow margin both ways. Compared
    // in tenths of a pixel: 0.7 x 720 is a hair below 504 in floating point,
    // which would let a cell of exactly 0.7 inch through. The width is
    // measured against the horizontal resolution, so that a printer with
    // unequal resolutions gets 0.7 inch across as well.
    const auto exceeds = [&](int cell, int dpi) {
        return qint64(cell) * 10 > qint64(dpi) * 7 + qint64(state.DevShadowMargin) * 10;
    };
    if (exceeds(state.DevCellWidth, m.dpiX) && exceeds(state.DevCellHeight, m.dpiY)) {
        m.devCellWidth = state.DevCellWidth;
        m.devCellHeight = state.DevCellHeight;
        m.screenHeaderY = T.y() + b.screenHeaderBand + b.screenGap;
        m.screenFooterY = RectBottom(T) - b.screenFooterBand - b.screenGap;
        m.screenLogoRect = b.screenLogoRect;
    } else {
        m.devCellWidth = m.devCellHeight = 0;
        state.SpacingExceeded = true;
        m.screenHeaderY = T.y() + b.screenHeaderBand;
        m.screenFooterY = RectBottom(T) - b.screenFooterBand;
        m.screenLogoRect = b.screenLogoRect;
    }
}

bool MarginsExceeded(const TPageMetrics &m)
{
    return !(m.devPageWidth >= 0.1 * m.devPrintableWidth &&
             m.devPageHeight >= 0.1 * m.devPrintableHeight);
}

bool BeginPreviewPass(TLayoutState &state, const TPageMetrics &m)
{
    state.MarginsExceeded = MarginsExceeded(m);
    state.SpacingExceeded = false;
    return !state.MarginsExceeded && !state.SizeExceeded;
}

QString PageSizeText(double width, double height, bool inches)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return QString();
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString w = loc.toString(width, 'g', 4), h = loc.toString(height, 'g', 4);
    if (inches)
        return w + QLatin1Char('"') + QStringLiteral(" x ") + h + QLatin1Char('"');
    return w + QStringLiteral("cm x ") + h + QStringLiteral("cm");
}

TPaperInfos GetPaperInfos(const TPrinterCaps &printer)
{
    const QStringList names = printer.PaperNames();
    const std::vector<int> numbers = printer.PaperNumbers();
    const std::vector<QPoint> sizes = printer.PaperSizes();
    if (size_t(names.size()) != numbers.size())
        throw EPrinterError(QCoreApplication::translate("Geometry", 
            "DeviceCapabilities reports different number of papers and paper-names"));
    TPaperInfos infos;
    infos.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        TPaperInfo p;
        // Paper names hold at most 64 characters.
        p.papername = names[qsizetype(i)].left(64);
        p.paperID = quint16(ClampInt(numbers[i], 0, 0xFFFF));
        // A size list shorter than the names leaves the size unknown (0 x 0).
        p.papersize = i < sizes.size() ? sizes[i] : QPoint();
        infos.push_back(p);
    }
    return infos;
}

int GetCurrentPaperID(const TPrinterCaps &printer)
{
    return printer.CurrentPaperNumber();
}

bool SelectPaper(TPrinterCaps &printer, const QString &name)
{
    for (const TPaperInfo &p : GetPaperInfos(printer)) {
        if (p.papername == name) {
            printer.SetPaperNumber(p.paperID);
            return true;
        }
    }
    return false;
}
