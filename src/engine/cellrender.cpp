/*
 * Draws one layout cell (caption bands, picture, drop shadow and frame) onto preview pages, image
 * files, PDF documents and print jobs, along with the font setup and measuring helpers this needs.
 * The picture goes through three steps. CellPicturePlan (through PlanFor) fixes area, border,
 * zoom, pan and rotation from the settings and the record. FitCellPicture turns that plan into
 * quarter turns, a placement rectangle and a crop window, and PrepareCellBitmap cuts and resamples
 * the decoded bitmap to match. DrawCell builds its own plan and uses a prepared picture only when
 * the two plans are equal. On the preview, DrawCell turns the record's pan with its rotation and
 * writes what it measured into the cache entry. RedrawCell repaints one cached cell on the page
 * bitmap and fetches a sharper bitmap when the cell is magnified.
 */
#include "engine/cellrender.h"
#include "engine/appstate.h"
#include "engine/geometry.h"
#include "engine/imageops.h"
#include "engine/pagerender.h"
#include "engine/tags.h"
#include "platform/turnedrows.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Fonts

void InstallFontSubstitutes()
{
    // Family names are compared case-insensitively against the installed families.
    const QStringList families = QFontDatabase::families();
    auto have = [&](const QString &f) {
        return std::any_of(families.begin(), families.end(),
                           [&](const QString &x) { return x.compare(f, Qt::CaseInsensitive) == 0; });
    };
    // Liberation Sans has Arial's metrics; the heavy cut is made by the weight
    // FontFromRecord sets for "... Black" families.
    QString sans;
    // The first installed candidate serves every family below; when none is installed, nothing is
    // substituted.
    for (const char *cand : {"Liberation Sans", "Arimo", "DejaVu Sans"}) {
        if (have(QString::fromLatin1(cand))) {
            sans = QString::fromLatin1(cand);
            break;
        }
    }
    if (sans.isEmpty())
        return;
    for (const char *name : {"Arial", "Arial Black", "Helvetica", "Tahoma", "Verdana",
                             "Segoe UI", "MS Sans Serif"}) {
        const QString n = QString::fromLatin1(name);
        // A family is mapped only when it is not installed and not already mapped to the same
        // face, so repeated calls add no duplicate substitution.
        if (!have(n) && !QFont::substitutes(n).contains(sans))
            QFont::insertSubstitution(n, sans);
    }
}

QPen DevicePixelPen(const QColor &color)
{
    // Width 1 in device pixels, not a cosmetic (width 0) pen: PDF and print
    // engines turn a cosmetic pen into a hairline, the thinnest line the
    // final printer can make, which all but vanishes at 1200 dpi.
    QPen pen(color, 1.0);
    pen.setCosmetic(false);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QFont FontFromRecord(const TFontRecord &rec)
{
    // An empty name falls back to Arial, which InstallFontSubstitutes may have mapped to an
    // installed sans face. The sans-serif style hint guides matching when no face of that name
    // exists.
    QFont f(rec.Name.isEmpty() ? QStringLiteral("Arial") : rec.Name);
    f.setStyleHint(QFont::SansSerif);
    // Layout files may hold any number; keep the size drawable.
    f.setPointSizeF(std::clamp(double(rec.Size), 1.0, 1000.0));
    // A family named "... Black" gets Black weight whether or not bold is set; for other families,
    // bold selects Bold.
    const bool heavy = rec.Name.endsWith(QLatin1String(" Black"), Qt::CaseInsensitive);
    f.setWeight(heavy ? QFont::Black : (rec.bold() ? QFont::Bold : QFont::Normal));
    if (heavy && rec.bold())
        f.setWeight(QFont::Black);
    f.setItalic(rec.italic());
    f.setUnderline(rec.underline());
    f.setStrikeOut(rec.strikeOut());
    return f;
}

// ---------------------------------------------------------------------------
// Caption bands

namespace {

// Word-wraps `text` into at most `maxLines` lines of `width` pixels. A word
// that does not fit a line alone, and the rest of a text that needs more
// lines than allowed, are cut with an ellipsis.
QStringList WrapText(const QFontMetrics &fm, const QString &text, int width, int maxLines)
{
    QStringList out;
    if (maxLines <= 0)
        return out;
    // Runs of spaces give no empty words, so they collapse to one space in the wrapped lines.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        out << QString();  // a blank line still takes its place
        return out;
    }
    auto elide = [&](const QString &s) { return fm.elidedText(s, Qt::ElideRight, width); };
    qsizetype i = 0;
    while (i < words.size() && out.size() < maxLines) {
        // The last allowed line takes all remaining words and cuts them with an ellipsis. Example:
        // maxLines 2 and the words a b c d, with only two words fitting per line, give "a b" and
        // then the elided "c d".
        if (out.size() == maxLines - 1) {
            out << elide(words.mid(i).join(QLatin1Char(' ')));
            break;
        }
        QString cur = words[i++];
        // Wrapping is greedy: words join the line while the joined text fits. The first word
        // always starts a line, so a word wider than the line is elided on its own.
        while (i < words.size()) {
            const QString next = cur + QLatin1Char(' ') + words[i];
            if (fm.horizontalAdvance(next) > width)
                break;
            cur = next;
            ++i;
        }
        out << elide(cur);
    }
    return out;
}

int BandHeight(const QFontMetrics &fm, const QString *texts, bool multiline)
{
    int nonEmpty = 0;
    for (int i = 0; i < 3; ++i)
        if (!texts[i].isEmpty())
            ++nonEmpty;
    if (nonEmpty == 0)
        return 0;
    const int L = fm.height();
    // A single-line band is one line high when any text is present; a multiline band has one line
    // per non-empty text. Example: two texts at line height 20 give 40 when multiline and 20
    // otherwise.
    return multiline ? L * nonEmpty : L;
}

// `text` cut with an ellipsis to at most `width` pixels; empty when not even
// the ellipsis fits.
QString ElideTo(const QFontMetrics &fm, const QString &text, int width)
{
    if (width <= 0 || text.isEmpty())
        return QString();
    const QString s = fm.elidedText(text, Qt::ElideRight, width);
    // A result that is still wider than width is discarded, so a part never spills past its slot.
    return fm.horizontalAdvance(s) <= width ? s : QString();
}

}  // namespace

std::array<TCaptionPart, 3> LayoutCaptionLine(const QFontMetrics &fm, int width,
                                              const QString &t1, const QString &t2,
                                              const QString &t3)
{
    std::array<TCaptionPart, 3> parts;
    // A band with no width leaves all three parts empty.
    if (width <= 0)
        return parts;
    const QString *texts[3] = {&t1, &t2, &t3};
    // Places part i in a slot [from, to) of the band by its own alignment.
    auto place = [&](int i, int from, int to) {
        // Part 0 is left-aligned, part 2 right-aligned and part 1 centred in its slot; an empty
        // result sits at the slot's start with width 0.
        TCaptionPart &p = parts[size_t(i)];
        p.shown = ElideTo(fm, *texts[i], to - from);
        p.width = fm.horizontalAdvance(p.shown);
        if (p.shown.isEmpty()) {
            p.width = 0;
            p.x = from;
        } else if (i == 0) {
            p.x = from;
        } else if (i == 2) {
            p.x = to - p.width;
        } else {
            p.x = from + (to - from - p.width) / 2;
        }
    };
    const bool has[3] = {!t1.isEmpty(), !t2.isEmpty(), !t3.isEmpty()};
    // Neighbouring parts are kept at least one pixel apart, even when the font's space has no
    // width.
    const int gap = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));

    if (has[1]) {
        // A long centre part leaves each side part room for at least its
        // first word (within a third of the band), on both sides alike so
        // that it stays centred.
        auto firstWord = [&](const QString &t) {
            const QString trimmed = t.trimmed();
            const QString word = trimmed.section(QLatin1Char(' '), 0, 0);
            // A one-word text needs only its word; a longer text needs its first word plus the
            // ellipsis it would be cut with.
            return fm.horizontalAdvance(word == trimmed ? word : word + QChar(0x2026));
        };
        int reserve = 0;
        if (has[0])
            reserve = std::max(reserve, firstWord(t1));
        if (has[2])
            reserve = std::max(reserve, firstWord(t3));
        // Example: width 300, gap 5, first words of 40 and 60 pixels. The reserve is 60 (under
        // 100) and side is 65, so the centre slot is [65, 235). A centre part 100 wide sits at
        // 100..200, the left part gets [0, 95) and the right part [205, 300).
        reserve = std::min(reserve, width / 3);
        const int side = reserve > 0 ? reserve + gap : 0;
        place(1, side, width - side);
        const int cl = parts[1].x, cr = parts[1].x + parts[1].width;
        // When the centre part could not be shown at all, each side part may use the whole band.
        if (has[0])
            place(0, 0, parts[1].shown.isEmpty() ? width : cl - gap);
        if (has[2])
            place(2, parts[1].shown.isEmpty() ? 0 : cr + gap, width);
        return parts;
    }
    if (has[0] && has[2]) {
        const int wl = fm.horizontalAdvance(t1), wr = fm.horizontalAdvance(t3);
        const int room = width - gap;  // for both texts together
        int leftRoom;
        // If both parts fit, the left part keeps its full width. Otherwise a left part within half
        // the room stays whole, then a right part within half the room stays whole, and if neither
        // fits, each gets half. Example: width 200, gap 4, wl 150 and wr 80 give room 196 and
        // leftRoom 116, and the right part takes [120, 200) whole.
        if (wl + wr <= room)
            leftRoom = wl;
        else if (wl <= room / 2)
            leftRoom = wl;  // the short left part stays whole
        else if (wr <= room / 2)
            leftRoom = room - wr;
        else
            leftRoom = room / 2;
        place(0, 0, std::max(0, leftRoom));
        place(2, std::min(width, std::max(0, leftRoom) + gap), width);
        return parts;
    }
    // A single text, or texts on one side only, may each use the whole band.
    for (int i = 0; i < 3; ++i)
        if (has[i])
            place(i, 0, width);
    return parts;
}

int DrawCaptionBand(QPainter &cv, TPageMode mode, const TFontRecord &font, const QRect &rect,
                    const QString &t1, const QString &t2, const QString &t3, bool multiline,
                    int align, TCaptionMode how)
{
    // Captions exist only in the columns-and-rows page mode; in other modes nothing is drawn or
    // measured.
    if (mode != pmColumnsRows)
        return 0;
    const QFont f = FontFromRecord(font);
    cv.setFont(f);
    // The metrics are taken on the painter's device, so the band height is at that device's
    // resolution.
    const QFontMetrics fm(f, cv.device());
    const QString texts[3] = {t1, t2, t3};
    const int band = BandHeight(fm, texts, multiline);
    if (how == cmMeasure || band == 0)
        return band;

    const int L = fm.height();
    // A top band starts at rect's top; a bottom band ends at rect's bottom.
    const int top = how == cmTop ? rect.y() : RectBottom(rect) - band;
    const int left = rect.x();
    const int width = rect.width();
    if (width <= 0)
        return band;

    cv.save();
    cv.setPen(ColorFromTColor(font.Color));
    cv.setBrush(Qt::NoBrush);
    cv.setBackgroundMode(Qt::TransparentMode);
    if (!multiline) {
        const auto parts = LayoutCaptionLine(fm, width, texts[0], texts[1], texts[2]);
        for (const TCaptionPart &p : parts) {
            if (p.shown.isEmpty())
                continue;
            cv.drawText(QRect(left + p.x, top, p.width, L),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                        p.shown);
        }
    } else {
        // Multiline bands use the given alignment; single-line bands place each part by its slot
        // instead.
        const int hflag = align == acRight ? Qt::AlignRight
                          : align == acCenter ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
        int used = 0;
        for (const QString &t : texts) {
            if (t.isEmpty())
                continue;
            // There are at most three lines in all, and each text wraps into the lines the texts
            // before it left. Example: a first text that wraps to two lines leaves one line for
            // the second text and none for the third.
            if (used >= 3)
                break;
            const QStringList lines = WrapText(fm, t, width, 3 - used);
            for (const QString &line : lines) {
                cv.drawText(QRect(left, top + L * used, width, L),
                            hflag | Qt::AlignTop | Qt::TextSingleLine, line);
                ++used;
            }
        }
    }
    cv.restore();
    return band;
}

int MeasureCaptionBand(int dpi, TPageMode mode, const TFontRecord &font, const QString &t1,
                       const QString &t2, const QString &t3, bool multiline)
{
    // There are no captions outside columns-and-rows mode, and none for a resolution of zero or
    // below.
    if (mode != pmColumnsRows || dpi <= 0)
        return 0;
    // A scratch device that only carries the resolution.
    QImage scratch(1, 1, QImage::Format_RGB32);
    // Dots per inch become dots per metre (300 dpi gives 11811), and QFontMetrics on this image
    // then measures at that resolution.
    const int dpm = RoundHalfEven(dpi / 0.0254);
    scratch.setDotsPerMeterX(dpm);
    scratch.setDotsPerMeterY(dpm);
    const QFontMetrics fm(FontFromRecord(font), &scratch);
    const QString texts[3] = {t1, t2, t3};
    return BandHeight(fm, texts, multiline);
}

// ---------------------------------------------------------------------------
// Decoding

void AdjustDecodeHints(const TLayoutState &state, const TLayoutSettings &settings,
                       int &widthHint, int &heightHint)
{
    // With best-fit rotation or grow-to-fit, both hints become the larger one, so the bitmap is
    // decoded large enough whichever way its sides end up. Example: 800 x 600 becomes 800 x 800.
    if (state.UseRotateBestFit || settings.GrowToFit) {
        const int m = std::max(widthHint, heightHint);
        widthHint = m;
        heightHint = m;
    }
}

// ---------------------------------------------------------------------------
// Cells

namespace {

// Edges of a rectangle with exclusive right and bottom.
struct TEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect rect() const { return RectFromEdges(left, top, right, bottom); }
    // Right and bottom are read as exclusive edges, so width() and height() equal the rectangle's
    // size.
    static TEdges of(const QRect &r) { return {r.x(), r.y(), RectRight(r), RectBottom(r)}; }
    // A negative d shrinks the rectangle on all four sides.
    void inflate(int d)
    {
        left -= d;
        top -= d;
        right += d;
        bottom += d;
    }
};

// Keeps the pan pointing at the same part of the picture when its rotation
// changes between two drawings on the preview.
void TurnPan(TPictureRec &rec, int q)
{
    // lastRotateSet -1 means there was no earlier drawing, so the pan stays as it is.
    if (rec.lastRotateSet != -1) {
        // This counts the quarter turns from the last drawn rotation to q, normalised to 0..3 even
        // when the difference is negative: from 3 to 0 gives ((-3 % 4) + 4) % 4 = 1.
        const int t = (((q - rec.lastRotateSet) % 4) + 4) % 4;
        const double v = rec.panVertical, h = rec.panHorizontal;
        // The pan vector turns with the picture; two turns negate both offsets.
        if (t == 1) {
            rec.panVertical = h;
            rec.panHorizontal = -v;
        } else if (t == 2) {
            rec.panVertical = -v;
            rec.panHorizontal = -h;
        } else if (t == 3) {
            rec.panVertical = -h;
            rec.panHorizontal = v;
        }
    }
    // This is recorded on every drawing, so the next call measures from here.
    rec.lastRotateSet = q;
}

// The crop window of a picture of w x h shown in a rectangle of sw x sh at
// crop zoom z, moved by the record's pan (percent of the picture's size).
QRect CropWindow(int w, int h, int sw, int sh, double z, double panH, double panV)
{
    // The window first takes the display rectangle's aspect ratio at the largest size the picture
    // allows. Example: a 4000 x 3000 picture in a 200 x 200 rectangle gives a 3000 x 3000 window;
    // zoom 2 halves it to 1500 x 1500, centred at x0 1250, y0 750.
    const double sr = double(sw) / double(sh);
    int ww, wh;
    if (sr >= double(w) / double(h)) {
        ww = w;
        wh = RoundHalfEven(w / sr);
    } else {
        ww = RoundHalfEven(sr * h);
        wh = h;
    }
    // A zero, negative or non-finite zoom counts as 1.
    if (!(z > 0) || !std::isfinite(z))
        z = 1;
    const int fw = std::max(1, RoundHalfEven(ww / z));
    const int fh = std::max(1, RoundHalfEven(wh / z));
    const int x0 = std::max(0, RoundHalfEven((w - fw) / 2.0));
    const int y0 = std::max(0, RoundHalfEven((h - fh) / 2.0));
    // Pan is capped at ±100 percent and the shift at the centred window's offset. Example: a 10
    // percent pan of 4000 moves the window 400 pixels, but a 50 percent pan moves it only 1250.
    auto shift = [](int size, double pan, int limit) {
        const double a = std::isfinite(pan) ? std::min(std::fabs(pan), 100.0) : 0.0;
        const int d = std::min(RoundHalfEven(size * a / 100.0), limit);
        return pan < 0 ? -d : d;
    };
    const int dx = shift(w, panH, x0);
    const int dy = shift(h, panV, y0);
    // Right and bottom are exclusive: the window may reach the last column
    // and row of the picture.
    const int left = std::max(0, x0 + dx);
    const int top = std::max(0, y0 + dy);
    const int right = std::min(w, x0 + dx + fw);
    const int bottom = std::min(h, y0 + dy + fh);
    return RectFromEdges(left, top, right, bottom);
}

// The caption texts of a cell and the heights of its two bands.
struct TCellCaptions {
    QString header[3];
    QString footer[3];
    int headerBand = 0;
    int footerBand = 0;
};

TCellCaptions CellCaptions(const TAppState &app, const TPictureRec &rec, int r)
{
    const TLayoutSettings &ls = app.settings;
    TCellCaptions c;
    // Manual labels over the layout's tag texts.
    const TCellTexts t =
        ExpandCellTexts(ls, rec, app.pictures.IndexOf(&rec), app.pictures.Count(), QLocale());
    for (int i = 0; i < 3; ++i) {
        c.header[i] = t[size_t(i)];
        c.footer[i] = t[size_t(i) + 3];
    }
    // Font metrics depend on nothing of the canvas but its resolution.
    c.headerBand = MeasureCaptionBand(r, ls.PageMode, ls.FontCH, c.header[0], c.header[1],
                                      c.header[2], false);
    // The header band is always single-line; only the footer follows MultilineCF.
    c.footerBand = MeasureCaptionBand(r, ls.PageMode, ls.FontCF, c.footer[0], c.footer[1],
                                      c.footer[2], ls.MultilineCF);
    return c;
}

TCellPicturePlan PlanFor(const TAppState &app, const TPictureRec &rec, const QRect &cell,
                         const TCellCaptions &captions, int borderInset, int shadowMargin,
                         TOutputKind kind)
{
    const TLayoutSettings &ls = app.settings;
    const TLayoutState &st = app.state;
    TCellPicturePlan plan;
    // The area starts as the whole cell. Captions placed outside the picture and the shadow margin
    // are then taken off it.
    TEdges I = TEdges::of(cell);
    if (!ls.InsidePictureH)
        I.top += captions.headerBand;
    if (!ls.InsidePictureF)
        I.bottom -= captions.footerBand;
    if (st.UseDropShadow)
        I.inflate(-shadowMargin);
    plan.area = I.rect();
    // With a drop shadow there is no border inset; the shadow margin takes its place.
    plan.border = st.UseDropShadow ? 0 : borderInset;
    plan.shadow = st.UseDropShadow;
    plan.zoom = std::isfinite(rec.zoomfactor) && rec.zoomfactor > 0 ? rec.zoomfactor : 1.0;
    plan.panHorizontal = rec.panHorizontal;
    plan.panVertical = rec.panVertical;
    // Automatic rotation (-1) is kept only with best-fit rotation on. Otherwise the record's
    // rotation is clamped to 0..3, so automatic becomes 0.
    plan.rotation = st.UseRotateBestFit && rec.rotateset == -1 ? -1 : std::clamp(rec.rotateset, 0, 3);
    plan.counterClockwise = ls.CounterClockwise;
    plan.growToFit = ls.GrowToFit;
    // Bottom alignment applies only in columns-and-rows mode.
    plan.alignBottom = ls.AlignBaseline && ls.PageMode == pmColumnsRows;
    // Only the preview keeps bitmaps larger than their drawn size, and not even the preview does
    // when a shadow is drawn.
    plan.shrink = st.UseDropShadow || kind != okPreview;
    return plan;
}

}  // namespace

TCellPicturePlan CellPicturePlan(const TAppState &app, const TPictureRec &rec, const QRect &cell,
                                 int r, TOutputKind kind)
{
    const bool shadow = app.state.UseDropShadow;
    // Without a shadow, UsePictureBorder serves as the border inset; with one, the margin comes
    // from ShadowMarginFor at resolution r. DrawCell builds its plan from the state's BorderInset
    // and ShadowMargin, so a prepared picture is used only when those give the same plan.
    return PlanFor(app, rec, cell, CellCaptions(app, rec, r),
                   shadow ? 0 : app.state.UsePictureBorder, shadow ? ShadowMarginFor(r) : 0, kind);
}

int CellPictureTurns(const TCellPicturePlan &plan, QSize upright)
{
    // A fixed rotation is returned unchanged.
    if (plan.rotation >= 0)
        return plan.rotation;
    // Automatic: turned when the picture's orientation differs from the
    // area's; square shapes never turn.
    const int iw = plan.area.width(), ih = plan.area.height();
    const bool picLandscape = upright.width() > upright.height();
    const bool picPortrait = upright.width() < upright.height();
    // Example: a 4000 x 3000 picture in an area 100 wide and 200 tall turns once, clockwise (1) or
    // counter-clockwise (3).
    if ((picLandscape && ih > iw) || (picPortrait && iw > ih))
        return plan.counterClockwise ? 3 : 1;
    return 0;
}

TCellPictureFit FitCellPicture(const TCellPicturePlan &plan, QSize upright)
{
    TCellPictureFit fit;
    // An empty picture size leaves drawn false.
    if (upright.width() <= 0 || upright.height() <= 0)
        return fit;
    const TEdges I = TEdges::of(plan.area);
    const int b = plan.border;
    const int Iw = I.width(), Ih = I.height();
    if (Iw - 2 * b <= 0 || Ih - 2 * b <= 0)
        return fit;  // the captions and margins leave no room for the picture
    fit.quarterTurns = CellPictureTurns(plan, upright);
    // Odd turn counts swap the picture's width and height.
    fit.turned = fit.quarterTurns % 2 ? upright.transposed() : upright;
    const int W = fit.turned.width(), H = fit.turned.height();

    // Placement of the picture rectangle S inside I.
    const double zoom = plan.zoom;
    TEdges S;
    double z = 1;
    // Grow-to-fit fills the area inside the border, and the whole zoom becomes the crop zoom.
    if (plan.growToFit) {
        S = I;
        S.inflate(-b);
        z = zoom;
    } else {
        const double a = double(W) / double(H);
        int sw, sh, ox, oy;
        // Otherwise the picture fills the area's limiting side. Zoom first enlarges it along the
        // other side up to the area's size, and what is left over becomes the crop zoom z.
        // Example: area 300 x 200, no border, picture 400 x 300: the height fills and the width is
        // 267, centred at offset 16. At zoom 1.5 the width of 400 is capped to 300 and z becomes
        // 400 / 300.
        if (double(Iw) / double(Ih) >= a) {
            fit.areaWider = true;
            sh = Ih - 2 * b;
            sw = RoundHalfEven(a * sh * zoom);
            const int t = Iw - 2 * b;
            if (t < sw) {
                z = double(sw) / t;
                sw = t;
            }
            ox = (t - sw) / 2 + b;
            oy = b;
        } else {
            sw = Iw - 2 * b;
            sh = RoundHalfEven(sw * zoom / a);
            const int t = Ih - 2 * b;
            if (t < sh) {
                z = double(sh) / t;
                sh = t;
            }
            ox = b;
            oy = (t - sh) / 2 + b;
        }
        // These are kept before the clamp to 1 below; DrawCell uses them to trim the printed size.
        fit.fittedWidth = sw;
        fit.fittedHeight = sh;
        sw = std::max(sw, 1);
        sh = std::max(sh, 1);
        S.left = I.left + ox;
        S.right = S.left + sw;
        // Bottom alignment puts the picture on the inner bottom edge of the border instead of at
        // its offset.
        if (plan.alignBottom) {
            S.bottom = I.bottom - b;
            S.top = S.bottom - sh;
        } else {
            S.top = I.top + oy;
            S.bottom = S.top + sh;
        }
    }
    fit.picture = S.rect();
    if (S.width() <= 0 || S.height() <= 0)
        return fit;

    // Cropping for zoom, pan and filling.
    fit.crop = QRect(QPoint(0, 0), fit.turned);
    // Without grow-to-fit or zoom, the whole turned picture is used. The window is intersected
    // with the picture's bounds, and an empty result leaves drawn false.
    if (plan.growToFit || zoom != 1.0) {
        fit.crop = CropWindow(W, H, S.width(), S.height(), z, plan.panHorizontal, plan.panVertical)
                       .intersected(fit.crop);
        if (fit.crop.isEmpty())
            return fit;
    }
    // When shrinking, a crop larger than S in either direction is resampled to S's full size.
    // Example: a 1500 x 1500 crop for a 200 x 200 rectangle becomes 200 x 200.
    fit.size = fit.crop.size();
    // Outputs other than the preview get no more pixels than they print.
    if (plan.shrink && (fit.size.width() > S.width() || fit.size.height() > S.height()))
        fit.size = S.rect().size();
    fit.drawn = true;
    return fit;
}

QImage PrepareCellBitmap(const QImage &upright, const TCellPictureFit &fit)
{
    // There is no bitmap for a fit that draws nothing or for a null source.
    if (!fit.drawn || upright.isNull())
        return QImage();
    // Turned and cut in one copy (none when neither is needed).
    QImage B = fit.quarterTurns == 0 && fit.crop == upright.rect()
                   ? upright
                   : TurnedWindow(upright, fit.quarterTurns, fit.crop);
    if (B.isNull())
        return B;
    // The bitmap is resampled only when its size differs from the one the fit asks for.
    if (B.size() != fit.size)
        B = ResampleLinear(B, fit.size.width(), fit.size.height());
    return B;
}

void DrawCell(QPainter &cv, const QRect &cell, const QImage &bitmap, QImage *shadowBackground,
              bool reparse, PScreenCellData entry, TOutputKind kind, PPictureRec rec,
              TAppState &app, const TPreparedCellPicture *prepared)
{
    if (!rec)
        return;
    const TLayoutSettings &ls = app.settings;
    TLayoutState &st = app.state;
    const bool preview = kind == okPreview;
    if (preview && !entry)
        return;  // the preview always draws through a cache entry
    // Caption metrics use the canvas's vertical logical resolution, or 96 when there is no device.
    const int r = cv.device() ? cv.device()->logicalDpiY() : 96;
    const TEdges C = TEdges::of(cell);

    const TCellCaptions captions = CellCaptions(app, *rec, r);
    TCellPicturePlan plan =
        PlanFor(app, *rec, cell, captions, st.BorderInset, st.ShadowMargin, kind);
    if (prepared && !(prepared->plan == plan))
        prepared = nullptr;  // made for another cell: not this one's picture
    // A prepared picture counts only when it holds a bitmap or an encoded picture; without one, a
    // usable source bitmap is required.
    const bool ready = prepared && (!prepared->bitmap.isNull() || prepared->encoded);
    if (!ready && (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0))
        return;

    const QString *th = captions.header;
    const QString *tf = captions.footer;
    // Storing the texts marks the entry's captions as current.
    if (preview) {
        entry->ctextch1 = th[0], entry->ctextch2 = th[1], entry->ctextch3 = th[2];
        entry->ctextcf1 = tf[0], entry->ctextcf2 = tf[1], entry->ctextcf3 = tf[2];
        entry->cellparsed = true;
    }
    const int Hh = captions.headerBand;
    const int Hf = captions.footerBand;

    // Area for the picture.
    const TEdges I = TEdges::of(plan.area);
    const int m = st.UseDropShadow ? st.ShadowMargin : 0;
    const int b = plan.border;
    const int Iw = I.width(), Ih = I.height();
    if (Iw - 2 * b <= 0 || Ih - 2 * b <= 0)
        return;  // the captions and margins leave no room for the picture

    // Preview: the picture's size on the device.
    double Dw = 0, Dh = 0;
    if (preview) {
        const TPageMetrics &pm = app.metrics;
        // The band heights at device resolution are measured again only when a reparse is asked
        // for or the entry has no bitmap yet.
        if (reparse || entry->BitmapCache.isNull()) {
            entry->cDdch = MeasureCaptionBand(pm.dpiY, ls.PageMode, ls.FontCH, th[0], th[1],
                                              th[2], false);
            entry->cDdcf = MeasureCaptionBand(pm.dpiY, ls.PageMode, ls.FontCF, tf[0], tf[1],
                                              tf[2], ls.MultilineCF);
        }
        const int nc = std::max(1, rec->ncols), nr = std::max(1, rec->nrows);
        // Paper-save mode has a single cell size, swapped when its orientation differs from the
        // area's.
        if (ls.PageMode == pmDimension && ls.DimOrientation == doPaperSave) {
            Dw = st.DevCellWidth;
            Dh = st.DevCellHeight;
            if ((Dw < Dh && Iw > Ih) || (Dw > Dh && Iw < Ih))
                std::swap(Dw, Dh);
        } else {
            // Otherwise a span adds up cells and the gaps between them: two columns of 1000 with a
            // gap of 50 give 2050. Outside dimension mode, captions outside the picture and the
            // shadow margins are then taken off at device resolution.
            Dw = double(nc) * st.DevCellWidth + (nc - 1) * st.DevGapX;
            Dh = double(nr) * st.DevCellHeight + (nr - 1) * st.DevGapY;
            if (ls.PageMode != pmDimension) {
                if (!ls.InsidePictureH)
                    Dh -= entry->cDdch;
                if (!ls.InsidePictureF)
                    Dh -= entry->cDdcf;
                if (st.UseDropShadow) {
                    Dw -= 2.0 * st.DevShadowMargin;
                    Dh -= 2.0 * st.DevShadowMargin;
                }
            }
        }
        // The pan turns with the picture before the crop reads it.
        TurnPan(*rec, CellPictureTurns(plan, bitmap.size()));
        // TurnPan has changed the record, so the plan takes the new pan before the fit reads it.
        plan.panHorizontal = rec->panHorizontal;
        plan.panVertical = rec->panVertical;
    }

    // Turn, placement of the picture rectangle S inside I, crop and shrink.
    const TCellPictureFit fit = ready ? prepared->fit : FitCellPicture(plan, bitmap.size());
    if (preview) {
        // The border is taken off both sides. Without grow-to-fit, the printed size is then
        // trimmed to the fitted picture's aspect ratio. Example: Dh 1000 and a fitted picture of
        // 267 x 200 cap Dw at 1335.
        Dw -= 2 * b;
        Dh -= 2 * b;
        if (!plan.growToFit) {
            if (fit.areaWider) {
                if (fit.fittedHeight > 0)
                    Dw = std::min(Dw, double(RoundHalfEven(Dh * fit.fittedWidth / fit.fittedHeight)));
            } else if (fit.fittedWidth > 0) {
                Dh = std::min(Dh, double(RoundHalfEven(Dw * fit.fittedHeight / fit.fittedWidth)));
            }
        }
    }
    if (!fit.drawn)
        return;
    TEdges S = TEdges::of(fit.picture);
    const int W = fit.turned.width(), H = fit.turned.height();
    const int Wc = fit.crop.width(), Hc = fit.crop.height();
    // A prepared bitmap is used as it is; otherwise the source bitmap is cut and resampled here.
    QImage B = ready ? prepared->bitmap : PrepareCellBitmap(bitmap, fit);
    // PDF documents and print jobs take pictures encoded ahead.
    const std::shared_ptr<const TEncodedPicture> encoded =
        ready && (kind == okPdf || kind == okPrinter) && !st.UseDropShadow ? prepared->encoded
                                                                          : nullptr;
    if (B.isNull() && !encoded)
        return;

    bool drawn = false;  // the picture is already on the canvas
    if (st.UseDropShadow) {
        // x is canvas pixels per bitmap pixel. The margin and blur sizes are converted to bitmap
        // pixels with it, so the shadow keeps its size on the canvas at any resolution.
        const double x = double(S.width()) / double(B.width());
        const int c = int(m / x);
        QImage sh = AddTransparentMargin(B, c);
        SoftShadow(sh, r * 4.0 / 96.0 / x, RoundHalfEven(r * 2.0 / 96.0 / x), 100, 128);
        // S grows by the shadow margin so that it covers the shadow.
        S.inflate(m);
        // With a background bitmap, the shadow is drawn onto it and the covered area is copied
        // back as an opaque bitmap.
        if (shadowBackground && !shadowBackground->isNull()) {
            {
                QPainter sp(shadowBackground);
                DrawWithAlpha(sp, S.rect(), sh);
            }
            B = shadowBackground->copy(S.rect());
        } else if (preview || kind == okImage) {
            DrawWithAlpha(cv, S.rect(), sh);
            drawn = true;
        } else {
            // Outputs that get no alpha drawing have the shadow flattened onto the paper colour.
            B = FlattenAlpha(sh, st.PaperColor);
        }
    }

    if (encoded) {
        // The encoded picture takes the mark's place when the document is
        // finished; the mark must reach it sample for sample.
        cv.save();
        cv.setRenderHint(QPainter::LosslessImageRendering, true);
        cv.drawImage(S.rect(), encoded->Mark());
        cv.restore();
    } else if (!drawn) {
        // That copy already has S's size, so it is drawn unscaled.
        if (kind == okPdf && shadowBackground && st.UseDropShadow)
            cv.drawImage(S.left, S.top, B);
        else
            StretchDraw(cv, S.rect(), B);
    }

    if (preview) {
        entry->ImageRect = S.rect();
        // Width and Height hold the printed size in device pixels.
        entry->Width = RoundHalfEven(Dw);
        entry->Height = RoundHalfEven(Dh);
        // Dpi counts source pixels: the crop's rows times the JPEG reduction, divided by the
        // printed height in inches. Example: 750 crop rows at reduction 2, printed 1200 device
        // pixels tall at 600 dpi (2 inches), give 750.
        entry->Dpi = Dh > 0 ? RoundHalfEven(entry->BitmapJpgScale * double(Hc) *
                                            app.metrics.dpiY / Dh)
                            : 0;
        // Each pan limit is half the cropped-away share, in percent, which equals the centred
        // window's offset in CropWindow: W 4000 and Wc 1500 give 31.25.
        entry->BitmapMaxHPan = double(W - Wc) * 50.0 / W;
        entry->BitmapMaxVPan = double(H - Hc) * 50.0 / H;
        // Preview pixels per cropped bitmap pixel; CellWantsSharperBitmap and PanAfterDrag read
        // this value.
        entry->BitmapStretch = double(S.width()) / Wc;
    }

    // Back to the picture rectangle for the captions and the frame.
    if (st.UseDropShadow)
        S.inflate(-m);

    // Header caption.
    {
        QRect hr;
        // Inside the picture, the band lies over its top, one pixel in from each side. Aligned to
        // the cell, it spans the cell's top. Otherwise it sits above the picture, clear of the
        // border and the shadow margin.
        if (ls.InsidePictureH)
            hr = RectFromEdges(S.left + 1, S.top, S.right - 1, S.top + Hh);
        else if (ls.AlignToCellH)
            hr = RectFromEdges(C.left, C.top, C.right, C.top + Hh);
        else {
            const int top = S.top - Hh - b - m;
            hr = RectFromEdges(S.left, top, S.right, top + Hh);
        }
        DrawCaptionBand(cv, ls.PageMode, ls.FontCH, hr, th[0], th[1], th[2], false, acLeft,
                        cmTop);
    }
    // Footer caption.
    {
        QRect fr;
        // The footer mirrors the header at the bottom, using the multiline and alignment settings.
        if (ls.InsidePictureF)
            fr = RectFromEdges(S.left + 1, S.bottom - Hf, S.right - 1, S.bottom);
        else if (ls.AlignToCellF)
            fr = RectFromEdges(C.left, C.bottom - Hf, C.right, C.bottom);
        else {
            const int bottom = S.bottom + b + Hf + m;
            fr = RectFromEdges(S.left, bottom - Hf, S.right, bottom);
        }
        DrawCaptionBand(cv, ls.PageMode, ls.FontCF, fr, tf[0], tf[1], tf[2], ls.MultilineCF,
                        ls.AlignCF, cmBottom);
    }

    // Frame.
    if (st.UsePictureBorder == 1) {
        cv.save();
        // Antialiasing is off so the one-device-pixel line lands on whole pixels just outside S.
        cv.setRenderHint(QPainter::Antialiasing, false);
        cv.setPen(DevicePixelPen(Qt::black));
        cv.setBrush(Qt::NoBrush);
        cv.drawRect(QRect(S.left - 1, S.top - 1, S.width() + 1, S.height() + 1));
        cv.restore();
    }
}

bool CellWantsSharperBitmap(const TScreenCellData &entry)
{
    // True for a non-blank picture decoded at JPEG reduction 2 or more and shown at more than 1.25
    // preview pixels per bitmap pixel. Example: reduction 4 at stretch 1.5 qualifies; reduction 1
    // never does.
    return entry.AssignedPicRec && !entry.AssignedPicRec->isBlank() &&
           !entry.BitmapCache.isNull() && entry.BitmapJpgScale >= 2 && entry.BitmapStretch > 1.25;
}

QRect RedrawCell(TAppState &app, PScreenCellData entry, bool reparse, QImage &pageBitmap,
                 const QImage *previewBackground, TPictureSource *source)
{
    // Returns the rectangle to repaint, or an empty one when nothing was drawn.
    if (!entry || !entry->AssignedPicRec || pageBitmap.isNull())
        return QRect();
    PPictureRec rec = entry->AssignedPicRec;
    const QRect cell = entry->CellRect;
    if (cell.width() <= 0 || cell.height() <= 0)
        return QRect();

    // Asks the source for a sharper bitmap; true when it answered at once.
    bool asked = false;
    auto sharpen = [&]() {
        asked = true;
        // A null answer keeps the old bitmap and returns false.
        const TDecodedPicture d =
            source->Get(CellRequestFor(app, rec, cell, app.state.PaperColor));
        if (d.bitmap.isNull())
            return false;
        entry->BitmapCache = d.bitmap;
        entry->BitmapJpgScale = d.reduction;
        return true;
    };
    auto draw = [&](bool parse) {
        // The cell is first covered with the preview background or the paper colour, so the old
        // drawing does not show through.
        QPainter p(&pageBitmap);
        if (previewBackground && !previewBackground->isNull())
            p.drawImage(cell.topLeft(), *previewBackground, cell);
        else
            p.fillRect(cell, ColorFromTColor(app.state.PaperColor));
        // A blank record passes a null bitmap, so only the background is drawn.
        DrawCell(p, cell, rec->isBlank() ? QImage() : entry->BitmapCache, nullptr, parse, entry,
                 okPreview, rec, app);
    };

    // The magnification of the last drawing, and then that of this one (a
    // zoom changes it only as the cell is drawn).
    if (source && CellWantsSharperBitmap(*entry))
        sharpen();
    draw(reparse);
    // asked keeps this to one request per call. The second drawing skips reparsing, because the
    // first one just recorded the captions.
    if (source && !asked && CellWantsSharperBitmap(*entry) && sharpen())
        draw(false);
    return cell;
}
