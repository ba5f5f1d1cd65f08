#include "engine/pagerender.h"
#include "engine/appstate.h"
#include "engine/cellrender.h"
#include "engine/geometry.h"
#include "engine/imageops.h"
#include "engine/pageassign.h"
#include "engine/tags.h"
#include "platform/decodebudget.h"
#include "platform/turnedrows.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

TDecodedPicture DecodeCellRequest(const TCellRequest &req)
{
    return LoadPictureBitmap(req.path, req.widthHint, req.heightHint, req.paperColor, req.fitInside, nullptr,
                             nullptr, req.uprightBox);
}

TCellPicture PrepareCellRequest(const TCellRequest &req, int jpegQuality, TDecodeBudget *jobBudget)
{
    TCellPicture pic;
    TDecodeBudget::TReservation decodeShare;
    pic.decoded = LoadPictureBitmap(req.path, req.widthHint, req.heightHint, req.paperColor,
                                    req.fitInside, jobBudget, &decodeShare, req.uprightBox);
    if (!req.planned || pic.decoded.bitmap.isNull())
        return pic;
    const TCellPictureFit fit = FitCellPicture(req.plan, pic.decoded.bitmap.size());
    if (!fit.drawn)
        return pic;  // DrawCell draws nothing and needs nothing prepared
    // The copies made while preparing (and the JPEG) are made on every
    // decoding core at once: they take their memory from the decode budget
    // as the decode did. Encoding straight from the decoded bitmap needs
    // no copy of it.
    const bool encode = jpegQuality > 0 && !req.plan.shadow;
    const bool direct = encode && CanShrink(fit.crop.size(), fit.size);
    const qint64 cut = qint64(fit.crop.width()) * fit.crop.height() * 3;
    const qint64 drawn = qint64(fit.size.width()) * fit.size.height() * 4;
    const qint64 workingBytes = direct ? drawn : 2 * cut + 2 * drawn;
    // The job's share of the decode goes on to cover the bitmap and its
    // copies, the rest of it (the decoder's own buffers) given back, so
    // that preparing does not queue again behind other decodes while it
    // holds the bitmap. When the copies need more than the decode did, the
    // share is given back first and theirs waited for: never wait holding.
    TDecodeBudget::TReservation jobShare;
    const qint64 bitmapBytes = pic.decoded.bitmap.sizeInBytes();
    if (jobBudget && decodeShare.Bytes() >= bitmapBytes + workingBytes) {
        jobShare = std::move(decodeShare);
        jobShare.ShrinkTo(bitmapBytes + workingBytes);
    } else if (jobBudget) {
        decodeShare.Release();
        jobShare = jobBudget->Reserve(workingBytes);
    }
    const TDecodeBudget::TReservation working = TDecodeBudget::Shared().Reserve(workingBytes);
    pic.ready.plan = req.plan;
    pic.ready.fit = fit;
    pic.prepared = true;
    if (direct) {
        // Encoded straight from the decoded bitmap, turned, cut and shrunk
        // as it is read: no copy of the picture is made for a PDF page.
        pic.ready.encoded = EncodePicture(pic.decoded.bitmap, fit.quarterTurns, fit.crop,
                                          fit.size, jpegQuality);
        if (pic.ready.encoded) {
            pic.decoded.bitmap = QImage();
            return pic;
        }
    }
    pic.ready.bitmap = PrepareCellBitmap(pic.decoded.bitmap, fit);
    pic.decoded.bitmap = QImage();
    if (encode && !pic.ready.bitmap.isNull()) {
        pic.ready.encoded = EncodePicture(pic.ready.bitmap, 0, QRect(), QSize(), jpegQuality);
        if (pic.ready.encoded)
            pic.ready.bitmap = QImage();
    }
    return pic;
}

bool HasPageBackground(const TAppState &app)
{
    const TLayoutSettings &ls = app.settings;
    return ls.PageMode == pmColumnsRows && !ls.UseImageAsLogo && !ls.ImageFilename.isEmpty() &&
           QFileInfo(ls.ImageFilename).isFile();
}

namespace {

// Everything above and below the cells of a page: the logo, the page header
// and the page footer, and the area left for the cells.
struct TPageFrame {
    QRect area;        // area inside the margins less the logo band
    QRect logoRect;    // empty without a logo
    QImage logo;
    int header = 0;    // page header band height
    int footer = 0;    // page footer band height
    TPageTexts texts;
};

bool WantsLogo(const TLayoutSettings &ls)
{
    return ls.PageMode == pmColumnsRows && ls.UseImageAsLogo && !ls.ImageFilename.isEmpty() &&
           QFileInfo(ls.ImageFilename).isFile();
}

TPageFrame ComputeFrame(const TAppState &app, int page, QRect T, int r, TColor paperColor,
                        TPictureSource &source)
{
    const TLayoutSettings &ls = app.settings;
    TPageFrame f;
    if (ls.PageMode != pmColumnsRows) {
        f.area = T;
        return f;
    }

    if (WantsLogo(ls) && T.width() > 0 && T.height() > 0) {
        int h;
        if (ls.LogoHeightUnit == luInch)
            h = RoundHalfEven(r * ls.LogoHeight);
        else if (ls.LogoHeightUnit == luCm)
            h = RoundHalfEven(r * ls.LogoHeight / 2.54);
        else
            h = RoundHalfEven(std::min(T.width(), T.height()) * ls.LogoHeight / 100.0);
        h = std::min(h, RoundHalfEven(T.height() * 0.5));
        if (h > 0) {
            TCellRequest req;
            req.path = ls.ImageFilename;
            req.widthHint = T.width();
            req.heightHint = h;
            req.paperColor = paperColor;
            f.logo = source.Get(req).bitmap;
        }
        if (!f.logo.isNull() && f.logo.width() > 0 && f.logo.height() > 0) {
            const double lwRaw = double(f.logo.width()) * h / f.logo.height();
            int lw = RoundHalfEven(lwRaw);
            if (lw > T.width()) {
                lw = T.width();
                h = RoundHalfEven(double(f.logo.height()) * lw / f.logo.width());
            }
            const int pos = std::clamp(ls.LogoPosition, 0, 5);
            int top;
            if (pos <= lpTopRight) {
                top = T.y();
                T.setTop(T.y() + h + 1);
            } else {
                top = RectBottom(T) - h;
                T.setHeight(T.height() - h - 1);
            }
            int left;
            if (pos == lpTopLeft || pos == lpBottomLeft)
                left = T.x();
            else if (pos == lpTopCenter || pos == lpBottomCenter)
                left = T.x() + RoundHalfEven((T.width() - lw) / 2.0);
            else
                left = RectRight(T) - lw;
            f.logoRect = QRect(left, top, lw, h);
        } else {
            f.logo = QImage();
        }
    }
    f.area = T;

    TPageTagFacts facts;
    facts.pageIndex = page;
    facts.pageCount = app.state.LastPage + 1;
    facts.currentDir = app.currentdir;
    facts.locale = QLocale();
    f.texts = ExpandPageTexts(ls, facts);
    const auto &ph = f.texts.header;
    const auto &pf = f.texts.footer;
    f.header = MeasureCaptionBand(r, ls.PageMode, ls.FontPH, ph[0], ph[1], ph[2], false);
    f.footer = MeasureCaptionBand(r, ls.PageMode, ls.FontPF, pf[0], pf[1], pf[2], false);
    return f;
}

// The records of the list, to tell a current record from a stale pointer
// left in the grid by an assignment that could not be rebuilt.
QSet<const TPictureRec *> LiveRecords(const TPictureRecList &list)
{
    QSet<const TPictureRec *> s;
    s.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        s.insert(list.Items(i));
    return s;
}

bool IsPaperSave(const TLayoutSettings &ls)
{
    return ls.PageMode == pmDimension && ls.DimOrientation == doPaperSave;
}

// Rectangle of the picture placed at (i, j).
QRect PlacedCellRect(const TAppState &app, const QRect &T, int r, const TCellMetrics &cm,
                     int header, int i, int j, const TPictureRec &rec)
{
    const TLayoutSettings &ls = app.settings;
    if (IsPaperSave(ls))
        return PaperSaveCellRect(T, RoundHalfEven(r * ls.DimWidth), RoundHalfEven(r * ls.DimHeight),
                                 i, j, app.state.PaperSave);
    return GridCellRect(T, cm, i, j, std::max(1, rec.ncols), std::max(1, rec.nrows), header);
}

TCellRequest RequestFor(const TAppState &app, PPictureRec rec, const QRect &C, TColor paper)
{
    const double zoom =
        std::isfinite(rec->zoomfactor) && rec->zoomfactor > 0 ? rec->zoomfactor : 1.0;
    TCellRequest req;
    req.rec = rec;
    req.path = rec->filename;
    req.widthHint = RoundHalfEven(C.width() * zoom);
    req.heightHint = RoundHalfEven(C.height() * zoom);
    req.paperColor = paper;
    // Without Grow to Fit the picture is fitted inside the cell (a zoom has
    // already enlarged the box), so pixels beyond the fitted size are never
    // drawn; filling crops, and needs the box covered.
    req.fitInside = !app.settings.GrowToFit;
    AdjustDecodeHints(app.state, app.settings, req.widthHint, req.heightHint);
    return req;
}

// The request of an output other than the preview, on a target of `r`
// pixels per inch.
TCellRequest PlannedRequestFor(const TAppState &app, PPictureRec rec, const QRect &C, TColor paper,
                               int r)
{
    TCellRequest req = RequestFor(app, rec, C, paper);
    req.planned = true;
    req.plan = CellPicturePlan(app, *rec, C, r, okPdf);  // every output but the preview plans alike
    // The picture goes into its area, inside the frame; the cell's caption
    // bands and margins are not drawn from it. A turn the plan makes is
    // known here, so the box is turned with the picture and the decode
    // fits the picture into it as it stands, not either way; a turn for
    // the best fit is not known yet, but its box is square.
    const int w = req.plan.area.width() - 2 * req.plan.border;
    const int h = req.plan.area.height() - 2 * req.plan.border;
    if (w > 0 && h > 0) {
        const bool turned = req.plan.rotation == 1 || req.plan.rotation == 3;
        req.widthHint = RoundHalfEven((turned ? h : w) * req.plan.zoom);
        req.heightHint = RoundHalfEven((turned ? w : h) * req.plan.zoom);
        AdjustDecodeHints(app.state, app.settings, req.widthHint, req.heightHint);
        req.uprightBox = true;
    }
    return req;
}

bool CellsDrawable(const TAppState &app)
{
    const TLayoutState &st = app.state;
    return !st.SpacingExceeded && !st.SizeExceeded && !app.pictures.isEmpty() &&
           st.GridColumns > 0 && st.GridRows > 0;
}

}  // namespace

TCellRequest CellRequestFor(const TAppState &app, PPictureRec rec, const QRect &cell,
                            TColor paperColor)
{
    return RequestFor(app, rec, cell, paperColor);
}

std::vector<TCellRequest> PageCellRequests(const TAppState &app, int page, QRect target, int dpi,
                                           TColor paperColor, TPictureSource *logoSource)
{
    std::vector<TCellRequest> out;
    if (!CellsDrawable(app) || dpi <= 0)
        return out;
    TDirectPictureSource direct;
    const TPageFrame f =
        ComputeFrame(app, page, target, dpi, paperColor, logoSource ? *logoSource : direct);
    const TCellMetrics cm =
        CellMetrics(f.area, dpi, f.header, f.footer, app.settings, app.state);
    const TLayoutState &st = app.state;
    const QSet<const TPictureRec *> live = LiveRecords(app.pictures);
    for (int j = 0; j < st.GridRows; ++j) {
        for (int i = 0; i < st.GridColumns; ++i) {
            PPictureRec rec = st.PageGrid.Get(page, i, j);
            if (!rec || !live.contains(rec) || rec->isBlank())
                continue;
            const QRect C = PlacedCellRect(app, f.area, dpi, cm, f.header, i, j, *rec);
            out.push_back(PlannedRequestFor(app, rec, C, paperColor, dpi));
        }
    }
    return out;
}

void DrawPage(QPainter &canvas, QRect target, int page, QImage *shadowBackground,
              TColor paperColor, TOutputKind kind, TAppState &app, TPictureSource *source,
              const TPageHooks &hooks)
{
    TDirectPictureSource direct;
    TPictureSource &src = source ? *source : direct;
    const TLayoutSettings &ls = app.settings;
    TLayoutState &st = app.state;
    const bool preview = kind == okPreview;
    const int r = canvas.device() ? canvas.device()->logicalDpiY() : 96;

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBackgroundMode(Qt::TransparentMode);
    st.PaperColor = paperColor;

    // Logo, page header and page footer.
    const TPageFrame f = ComputeFrame(app, page, target, r, paperColor, src);
    if (!f.logo.isNull())
        StretchDraw(canvas, f.logoRect, f.logo);
    const auto &ph = f.texts.header;
    const auto &pf = f.texts.footer;
    if (f.header > 0)
        DrawCaptionBand(canvas, ls.PageMode, ls.FontPH, f.area, ph[0], ph[1], ph[2], false,
                        acLeft, cmTop);
    if (f.footer > 0)
        DrawCaptionBand(canvas, ls.PageMode, ls.FontPF, f.area, pf[0], pf[1], pf[2], false,
                        acLeft, cmBottom);
    const QRect T = f.area;

    const TCellMetrics cm = CellMetrics(T, r, f.header, f.footer, ls, st);

    if (preview) {
        TDeviceBands bands;
        bands.screenTarget = T;
        bands.screenHeaderBand = f.header;
        bands.screenFooterBand = f.footer;
        bands.screenGap = cm.GapY;
        bands.devHeaderBand =
            f.header > 0 ? MeasureCaptionBand(app.metrics.dpiY, ls.PageMode, ls.FontPH, ph[0],
                                              ph[1], ph[2], false)
                         : 0;
        bands.devFooterBand =
            f.footer > 0 ? MeasureCaptionBand(app.metrics.dpiY, ls.PageMode, ls.FontPF, pf[0],
                                              pf[1], pf[2], false)
                         : 0;
        bands.screenLogoHeight = f.logoRect.isEmpty() ? 0 : f.logoRect.height();
        bands.screenLogoRect = f.logoRect;
        ComputeDeviceCells(st, app.metrics, ls, bands);
        if (hooks.frameDrawn)
            hooks.frameDrawn();
    }

    if (!CellsDrawable(app)) {
        canvas.restore();
        return;
    }

    // Values every cell of this pass reads.
    if (st.UseDropShadow) {
        st.BorderInset = 0;
        st.ShadowMargin = ShadowMarginFor(r);
    } else {
        st.BorderInset = st.UsePictureBorder;
        st.ShadowMargin = 0;
    }

    const QSet<const TPictureRec *> live = LiveRecords(app.pictures);
    auto placed = [&](int i, int j) -> PPictureRec {
        PPictureRec rec = st.PageGrid.Get(page, i, j);
        return rec && live.contains(rec) ? rec : nullptr;
    };

    // Cut marks go first, so that each picture covers the inner arms.
    if (ls.PageMode == pmDimension && ls.DrawCutLines) {
        const int L = RoundHalfEven(r / 8.0);
        canvas.save();
        canvas.setPen(DevicePixelPen(Qt::black));
        for (int j = 0; j < st.GridRows; ++j) {
            for (int i = 0; i < st.GridColumns; ++i) {
                PPictureRec rec = placed(i, j);
                if (!rec || rec->isBlank())
                    continue;
                const QRect C = PlacedCellRect(app, T, r, cm, f.header, i, j, *rec);
                if (C.isEmpty())
                    continue;
                const int xs[2] = {C.x() - 1, RectRight(C)};
                const int ys[2] = {C.y() - 1, RectBottom(C)};
                for (int x : xs) {
                    for (int y : ys) {
                        canvas.drawLine(x - L, y, x + L, y);
                        canvas.drawLine(x, y - L, x, y + L);
                    }
                }
            }
        }
        canvas.restore();
    }

    const bool paperSave = IsPaperSave(ls);
    for (int j = 0; j < st.GridRows; ++j) {
        for (int i = 0; i < st.GridColumns; ++i) {
            PPictureRec rec = placed(i, j);
            if (rec) {
                const QRect C = PlacedCellRect(app, T, r, cm, f.header, i, j, *rec);
                if (C.isEmpty())
                    continue;
                if (!rec->isBlank() && !preview) {
                    const TCellPicture d =
                        src.GetPrepared(PlannedRequestFor(app, rec, C, paperColor, r));
                    // An output must not go out with a picture silently left
                    // blank because memory ran short.
                    if (d.decoded.outOfMemory)
                        throw std::runtime_error(
                            QStringLiteral("not enough memory to decode %1")
                                .arg(QDir::toNativeSeparators(rec->filename))
                                .toLocal8Bit()
                                .toStdString());
                    DrawCell(canvas, C, d.decoded.bitmap, shadowBackground, false, nullptr, kind,
                             rec, app, d.prepared ? &d.ready : nullptr);
                } else if (!rec->isBlank()) {
                    PScreenCellData e = app.cellCache.Find(rec, C);
                    QImage bitmap;
                    if (e && (e->BitmapJpgScale == 1 || e->BitmapStretch < 1.25)) {
                        bitmap = e->BitmapCache;
                    } else {
                        const TDecodedPicture d = src.Get(RequestFor(app, rec, C, paperColor));
                        bitmap = d.bitmap;
                        e = app.cellCache.Add(rec, C, bitmap, d.reduction);
                    }
                    DrawCell(canvas, C, bitmap, nullptr, !e->cellparsed, e, kind, rec, app);
                } else if (preview) {
                    canvas.fillRect(C, QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::BDiagPattern));
                    app.cellCache.Add(rec, C, QImage(), 0);
                }
                if (hooks.cellDrawn)
                    hooks.cellDrawn(C);
            } else if (preview) {
                // Outline of an empty slot.
                QRect slot;
                if (paperSave) {
                    const TPaperSaveLayout &ps = st.PaperSave;
                    const int slotCount = j == 0 ? ps.Rows1 * ps.Cols1 : ps.Rows2 * ps.Cols2;
                    if (j <= 1 && i < slotCount)
                        slot = PaperSaveCellRect(T, RoundHalfEven(r * ls.DimWidth),
                                                 RoundHalfEven(r * ls.DimHeight), i, j, ps);
                } else if (!st.CellTaken.Get(page, i, j)) {
                    slot = QRect(T.x() + cm.GapX + (cm.CellWidth + cm.GapX) * i,
                                 T.y() + f.header + cm.GapY + (cm.CellHeight + cm.GapY) * j,
                                 cm.CellWidth, cm.CellHeight);
                }
                if (slot.width() > 1 && slot.height() > 1) {
                    canvas.save();
                    canvas.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DashDotLine));
                    canvas.setBrush(Qt::NoBrush);
                    canvas.drawRect(slot.adjusted(0, 0, -1, -1));
                    canvas.restore();
                }
            }
        }
    }
    canvas.restore();
}

QImage RenderBackground(const TAppState &app, int width, int height, TColor paperColor)
{
    if (!HasPageBackground(app) || width <= 0 || height <= 0)
        return QImage();
    const TDecodedPicture d =
        LoadPictureBitmap(app.settings.ImageFilename, width, height, paperColor);
    if (d.bitmap.isNull() || d.bitmap.width() <= 0 || d.bitmap.height() <= 0)
        return QImage();

    // Largest window of the area's shape, centred.
    const int W = d.bitmap.width(), H = d.bitmap.height();
    const double ar = double(width) / height;
    int ww, wh;
    if (ar >= double(W) / H) {
        ww = W;
        wh = std::clamp(RoundHalfEven(W / ar), 1, H);
    } else {
        ww = std::clamp(RoundHalfEven(ar * H), 1, W);
        wh = H;
    }
    const QRect win(RoundHalfEven((W - ww) / 2.0), RoundHalfEven((H - wh) / 2.0), ww, wh);
    QImage img = CropBitmap(d.bitmap, win).convertToFormat(QImage::Format_RGB888);
    if (img.isNull())
        return img;

    const int op = std::clamp(app.settings.BackgroundOpacity, 0, 100);
    const int paper[3] = {int(paperColor & 0xFF), int((paperColor >> 8) & 0xFF),
                          int((paperColor >> 16) & 0xFF)};
    // Lookup per channel: round(pic x op / 100 + paper x (100 - op) / 100).
    uchar lut[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            lut[c][v] = uchar(std::clamp(
                RoundHalfEven(v * op / 100.0 + paper[c] * (100 - op) / 100.0), 0, 255));
    for (int y = 0; y < img.height(); ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, p += 3) {
            p[0] = lut[0][p[0]];
            p[1] = lut[1][p[1]];
            p[2] = lut[2][p[2]];
        }
    }
    return img;
}
