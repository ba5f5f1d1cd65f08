#pragma once
// Drawing one picture into one cell of a page: caption texts and bands,
// rotation, fitting or filling with zoom and pan, drop shadow and frame.
#include "engine/basetypes.h"
#include "engine/cellcache.h"
#include "engine/encodedpicture.h"
#include "engine/layoutsettings.h"
#include "engine/picturelist.h"
#include "platform/picturedecode.h"
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QString>
#include <array>
#include <memory>

class TPictureSource;

class QFontMetrics;
class QPainter;
struct TAppState;
struct TLayoutSettings;
struct TLayoutState;

// Maps the font families layouts name but the system may lack ("Arial",
// "Arial Black", ...) to metric-compatible or sans-serif fonts. Called once at
// start-up, before anything is drawn; calling it again does no harm.
void InstallFontSubstitutes();

// The font of a caption record; its point size is converted to pixels by the
// resolution of the device it is used on.
QFont FontFromRecord(const TFontRecord &rec);

// A solid pen exactly one pixel of the target device wide, on every output
// (frames and cut marks).
QPen DevicePixelPen(const QColor &color);

enum TCaptionMode { cmTop = 0, cmBottom = 1, cmMeasure = 2 };

// One part of a single caption line: the text drawn (possibly cut with an
// ellipsis, empty when nothing fits) starting `x` pixels from the band's left
// edge and `width` pixels wide.
struct TCaptionPart {
    int x = 0;
    int width = 0;
    QString shown;
};

// Shares a band `width` pixels wide among the left, centre and right parts of
// one caption line so that they never overlap. The centre part keeps its
// natural width, centred, as far as the band allows; the left and right parts
// are cut at the space beside it (at least one space apart). Without a centre
// part the left and right parts share the band, a short one keeping its whole
// text. A part alone in its line may use the whole band.
std::array<TCaptionPart, 3> LayoutCaptionLine(const QFontMetrics &fm, int width,
                                              const QString &t1, const QString &t2,
                                              const QString &t3);

// Draws up to three caption texts as one band at the top (cmTop) or bottom
// (cmBottom) of `rect`, or only measures it (cmMeasure). Single line: left,
// centred and right-aligned text placed by LayoutCaptionLine. Multi-line: the
// texts stacked, word-wrapped into at most three lines in all, aligned by
// `align` (TAlignCF). Returns the band height in pixels at the painter's
// device resolution; always 0 outside Flexible Grid Layout.
int DrawCaptionBand(QPainter &cv, TPageMode mode, const TFontRecord &font, const QRect &rect,
                    const QString &t1, const QString &t2, const QString &t3, bool multiline,
                    int align, TCaptionMode how);

// The band height DrawCaptionBand would give on a device of `dpi`.
int MeasureCaptionBand(int dpi, TPageMode mode, const TFontRecord &font, const QString &t1,
                       const QString &t2, const QString &t3, bool multiline);

// Size hints for decoding a cell's picture: when the picture may be turned
// (rotation for best fit) or cropped (grow to fit), both hints become the
// larger of the two.
void AdjustDecodeHints(const TLayoutState &state, const TLayoutSettings &settings,
                       int &widthHint, int &heightHint);

// Where a cell's picture goes, as far as it is known before the picture is
// decoded: the picture's area inside the cell (captions, and the shadow
// margin, taken off) and the record's turn, zoom and pan. With the decoded
// size it fixes everything DrawCell does to the bitmap, so the page loop can
// have the bitmap turned, cropped and shrunk where it was decoded.
struct TCellPicturePlan {
    QRect area;            // the picture's area I
    int border = 0;        // inset of the picture inside I (the frame)
    bool shadow = false;   // a drop shadow is composed with the picture
    double zoom = 1.0;
    double panHorizontal = 0.0;
    double panVertical = 0.0;
    int rotation = 0;      // quarter turns clockwise, or -1: turned when its shape differs from I's
    bool counterClockwise = false;  // the turn of rotation -1
    bool growToFit = false;
    bool alignBottom = false;  // pictures sit on the area's bottom line
    bool shrink = false;   // the bitmap is made no larger than it is drawn (every output but the preview)

    bool operator==(const TCellPicturePlan &) const = default;
};

// What a plan does with a decoded bitmap of a given size.
struct TCellPictureFit {
    bool drawn = false;     // false: nothing of the picture is drawn
    int quarterTurns = 0;
    QSize turned;           // the bitmap's size after turning
    QRect crop;             // window of the turned bitmap that is drawn
    QSize size;             // the bitmap drawn: the window, shrunk to the picture rectangle
    QRect picture;          // the picture rectangle S on the canvas
    // Fitted size before it was limited to the area (zero with Grow to
    // Fit), and whether the area is relatively wider than the picture.
    int fittedWidth = 0;
    int fittedHeight = 0;
    bool areaWider = false;
};

// The plan of record `rec` in cell `cell` on a canvas of `r` pixels per inch
// for output `kind`, with the render-pass values DrawPage sets for `r`.
TCellPicturePlan CellPicturePlan(const TAppState &app, const TPictureRec &rec, const QRect &cell,
                                 int r, TOutputKind kind);

// Quarter turns of an upright bitmap of `upright` size under `plan`.
int CellPictureTurns(const TCellPicturePlan &plan, QSize upright);
TCellPictureFit FitCellPicture(const TCellPicturePlan &plan, QSize upright);

// The bitmap DrawCell draws: `upright` turned, cropped and shrunk by `fit`
// (made by FitCellPicture for its size). Null when nothing is drawn.
QImage PrepareCellBitmap(const QImage &upright, const TCellPictureFit &fit);

// A cell's picture made ready before its page is drawn (see
// TCellPicturePlan). `encoded`, when set, stands for the bitmap on a PDF page.
struct TPreparedCellPicture {
    TCellPicturePlan plan;
    TCellPictureFit fit;
    QImage bitmap;
    std::shared_ptr<const TEncodedPicture> encoded;
};

// Draws picture `bitmap` of record `rec` into cell `cell` on `cv`.
// The render-pass values (PaperColor, BorderInset, ShadowMargin) of
// app.state must be set (DrawPage does). On the preview `entry` receives
// where the picture went and its size on the device; `reparse` makes the
// caption texts and device band heights be computed anew. A null bitmap
// draws nothing.
// `prepared`, when given and made for the plan this cell has, is drawn
// instead of `bitmap` (which may then be null).
void DrawCell(QPainter &cv, const QRect &cell, const QImage &bitmap, QImage *shadowBackground,
              bool reparse, PScreenCellData entry, TOutputKind kind, PPictureRec rec,
              TAppState &app, const TPreparedCellPicture *prepared = nullptr);

// Redraws one preview cell in place after its picture was turned, zoomed or
// panned: erases the cell on `pageBitmap` (from `previewBackground` when
// given, else the paper colour) and draws it again from the cached bitmap.
// When that bitmap was decoded reduced and is shown magnified beyond 1.25, a
// sharper one is asked of `source`: one that answers at once (a direct
// decoder) replaces the cached bitmap before drawing; one that answers later
// (the preview's worker decoder) leaves the stretched bitmap drawn until the
// new one arrives. Without a source the cached bitmap is always used.
// Returns the rectangle of `pageBitmap` to copy to the screen (empty when
// nothing was drawn).
QRect RedrawCell(TAppState &app, PScreenCellData entry, bool reparse, QImage &pageBitmap,
                 const QImage *previewBackground, TPictureSource *source = nullptr);

// The cached bitmap of `entry` was decoded reduced and is shown magnified
// beyond 1.25: a sharper decode is due.
bool CellWantsSharperBitmap(const TScreenCellData &entry);
