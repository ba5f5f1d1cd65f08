#pragma once
// Drawing one page of the layout onto a printer, PDF, image or preview canvas.
//
// The page loop of every output calls DrawPage once per page. Decoding is the
// slow part of a page, so the loop may first ask PageCellRequests which
// pictures the page will need (with the exact size hints DrawPage will use),
// decode them on all cores, and hand DrawPage a TPictureSource that returns
// the prepared pictures. Drawing itself stays on one thread and in the fixed
// order, so the result is the same as a serial render.
#include "engine/basetypes.h"
#include "engine/cellrender.h"
#include "engine/picturelist.h"
#include "platform/picturedecode.h"
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
struct TAppState;

// One picture a page needs decoded. `rec` is the picture record of a cell, or
// null for the page's logo; `path` is the file to decode. The hints are final:
// the rule that widens them for rotation and cropping has been applied.
struct TCellRequest {
    PPictureRec rec = nullptr;
    QString path;
    int widthHint = 0;
    int heightHint = 0;
    TColor paperColor = clWhite;
    // The picture is drawn fitted inside the hinted box rather than cropped
    // to fill it, so the decoder may reduce to the fitted size.
    bool fitInside = false;
    // Outputs other than the preview: where the picture goes in its cell,
    // so that the bitmap can be made ready for drawing where it is decoded.
    bool planned = false;
    TCellPicturePlan plan;
    // The hints are the picture's box turned as the plan turns the picture
    // (planned requests): the decoder fits the picture into it as it stands.
    bool uprightBox = false;

    bool operator==(const TCellRequest &) const = default;
};

// Decodes a request synchronously (the platform decoder with the request's
// hints and paper colour).
TDecodedPicture DecodeCellRequest(const TCellRequest &req);

// A cell's picture as DrawPage draws it on outputs other than the preview.
struct TCellPicture {
    TDecodedPicture decoded;  // its bitmap is dropped once the picture is prepared
    bool prepared = false;    // `ready` holds the picture made for the request's plan
    TPreparedCellPicture ready;

    // Nothing to draw: the file did not decode.
    bool Missing() const { return prepared ? ready.bitmap.isNull() && !ready.encoded : decoded.bitmap.isNull(); }
};

// Decodes a request and, when it has a plan, turns, crops and shrinks the
// bitmap as DrawCell would; with `jpegQuality` above 0 and no drop shadow the
// result is encoded as JPEG for a PDF page and the bitmap dropped. Runs on
// any thread: it reads nothing but the request. With a `jobBudget` the decode
// and the preparing hold their memory from that limit of the caller's job as
// well as from the shared budget.
TCellPicture PrepareCellRequest(const TCellRequest &req, int jpegQuality = 0,
                                TDecodeBudget *jobBudget = nullptr);

// Where DrawPage gets its decoded pictures. Get may be asked for a request that
// was not announced by PageCellRequests (the logo, or a page drawn without a
// prefetch); a source decodes such a request on the spot.
class TPictureSource {
public:
    virtual ~TPictureSource() = default;
    virtual TDecodedPicture Get(const TCellRequest &req) = 0;
    // A cell's picture for an output other than the preview; by default
    // decoded by Get and prepared by DrawCell.
    virtual TCellPicture GetPrepared(const TCellRequest &req)
    {
        TCellPicture pic;
        pic.decoded = Get(req);
        return pic;
    }
};

// The default source: decodes every request when it is asked for.
class TDirectPictureSource : public TPictureSource {
public:
    TDecodedPicture Get(const TCellRequest &req) override { return DecodeCellRequest(req); }
};

// What a cell's picture is decoded with: the cell's size enlarged by the
// picture's zoom, both sides the larger one when it may be turned or
// cropped, and transparency flattened onto `paperColor`.
TCellRequest CellRequestFor(const TAppState &app, PPictureRec rec, const QRect &cell,
                            TColor paperColor);

// The pictures page `page` will decode when drawn with the same arguments,
// in drawing order, blank cells left out. `target` is the area inside the
// margins on the target and `dpi` the target's resolution. The logo is not
// part of the list, but its size shapes the page: it is asked of
// `logoSource` (decoded on the spot when none is given), so a source that
// keeps the logo lets a job decode it once.
// Works for every output kind except the preview, which decodes through the
// screen cell cache instead.
std::vector<TCellRequest> PageCellRequests(const TAppState &app, int page, QRect target,
                                           int dpi, TColor paperColor,
                                           TPictureSource *logoSource = nullptr);

// Callbacks of a page pass; all optional.
struct TPageHooks {
    // Preview: the page frame (paper, background, logo, header, footer) is drawn.
    std::function<void()> frameDrawn;
    // A cell (picture or blank) was drawn into this rectangle of the canvas.
    std::function<void(const QRect &)> cellDrawn;
};

// Draws page `page` onto `canvas`: logo, page header, page footer, cut marks
// and every cell in order; on the preview also the hatched blank cells and the
// outlines of empty slots, and the device cell metrics and the cell cache are
// refreshed.
//
// The painter's device must report the output resolution as its logical dpi
// (QImage::setDotsPerMeterX/Y, QPdfWriter::setResolution, QPrinter's
// resolution): point sizes and lengths in inches are converted with it.
// `target` is the area inside the margins in the painter's coordinates.
// `shadowBackground`, when given, is a page-sized copy of the background
// picture in the same coordinates; drop shadows are composed onto it so that
// outputs that cannot blend still show shadows over the background.
// `source` is used for every decode; null means TDirectPictureSource.
// Decoding and drawing errors propagate as exceptions.
void DrawPage(QPainter &canvas, QRect target, int page, QImage *shadowBackground,
              TColor paperColor, TOutputKind kind, TAppState &app,
              TPictureSource *source = nullptr, const TPageHooks &hooks = {});

// Renders the layout's background picture for an area of width x height:
// decoded with those hints, cropped about its centre to that aspect ratio and
// blended with the paper colour by the background opacity. The caller
// stretches the result over the area. A null image when there is no
// background picture or it cannot be decoded.
QImage RenderBackground(const TAppState &app, int width, int height, TColor paperColor);

// Whether the layout draws a full-page background picture (Flexible Grid
// Layout, not used as a logo, and the file exists).
bool HasPageBackground(const TAppState &app);
