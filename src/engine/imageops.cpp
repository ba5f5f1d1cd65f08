/*
 * Bitmap helpers for the renderers, built on QImage and QPainter; no state is shared between
 * calls. SoftShadow is the one multi-step path. It builds a hard mask of the shifted opaque shape,
 * blurs it with three box passes sized by BoxRadiiForGauss and run by BoxPass, and adds the result
 * to the alpha of pixels that are not opaque. The painting helpers save and restore the painter
 * around their changes.
 */
#include "engine/imageops.h"
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

QImage ResampleLinear(const QImage &src, int width, int height)
{
    if (src.isNull() || width <= 0 || height <= 0)
        return QImage();
    if (src.width() == width && src.height() == height)
        return src;
    return src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage RotateQuarter(const QImage &src, int q)
{
    // Any integer, negatives included, becomes 0..3: q = -1 gives 3 and q = 6 gives 2.
    q = ((q % 4) + 4) % 4;
    if (q == 0 || src.isNull())
        return src;
    // Quarter turns are exact pixel moves: no filtering is involved.
    return src.transformed(QTransform().rotate(90.0 * q));
}

QImage CropBitmap(const QImage &src, const QRect &r)
{
    // The rectangle is clipped first: one wholly outside gives a null image, and one covering the
    // bitmap returns the source.
    const QRect c = r.intersected(src.rect());
    if (c.isEmpty())
        return QImage();
    if (c == src.rect())
        return src;
    return src.copy(c);
}

QImage AddTransparentMargin(const QImage &src, int margin)
{
    // A negative margin counts as zero. The source is drawn converted to RGB32, which drops its
    // alpha, so the copy is opaque on a transparent border.
    margin = std::max(margin, 0);
    QImage out(src.width() + 2 * margin, src.height() + 2 * margin,
               QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(margin, margin, src.convertToFormat(QImage::Format_RGB32));
    return out;
}

namespace {

// Sizes of three box filters whose succession approximates a Gaussian of
// standard deviation sigma.
std::vector<int> BoxRadiiForGauss(double sigma)
{
    // wl is the largest odd width not above the ideal, wu is the next odd one, and m is the number
    // of passes using wl. For sigma = 2: wIdeal = 4.12, wl = 3, wu = 5, mIdeal = 1.5 and m = 2,
    // giving radii 1, 1, 2.
    constexpr int n = 3;
    const double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) /
                          (-4.0 * wl - 4.0);
    const int m = int(std::lround(mIdeal));
    std::vector<int> radii;
    for (int i = 0; i < n; ++i)
        radii.push_back(((i < m ? wl : wu) - 1) / 2);
    return radii;
}

// One box pass along rows (or columns) of a w x h plane; outside is zero.
void BoxPass(const std::vector<int> &in, std::vector<int> &out, int w, int h, int r,
             bool horizontal)
{
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const int step = horizontal ? 1 : w;
    const int lineStep = horizontal ? w : 1;
    const int div = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        long sum = 0;
        for (int i = 0; i <= std::min(r, len - 1); ++i)
            sum += in[size_t(base + i * step)];
        for (int i = 0; i < len; ++i) {
            // Each output is the rounded mean over the full 2r + 1 entries, with outside ones
            // counted as zero, so edges fade: r = 1 on 255, 255, 0 gives 170, 170, 85. The window
            // then slides: entry i + r + 1 enters and entry i - r leaves, each only when inside
            // the line.
            out[size_t(base + i * step)] = int((sum + div / 2) / div);
            const int add = i + r + 1;
            const int drop = i - r;
            if (add < len)
                sum += in[size_t(base + add * step)];
            if (drop >= 0)
                sum -= in[size_t(base + drop * step)];
        }
    }
}

}  // namespace

void SoftShadow(QImage &img, double radius, int offset, int intensity, int alphaThreshold)
{
    if (img.isNull())
        return;
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    intensity = std::clamp(intensity, 0, 100);

    // Shape of the picture, moved by the offset.
    std::vector<int> a(size_t(w) * size_t(h), 0), b(a.size(), 0);
    // Mask a is 255 where the pixel offset places up and to the left reaches alphaThreshold, and 0
    // elsewhere, so the shadow moves right and down.
    for (int y = 0; y < h; ++y) {
        const int sy = y - offset;
        if (sy < 0 || sy >= h)
            continue;
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(sy));
        for (int x = 0; x < w; ++x) {
            const int sx = x - offset;
            if (sx >= 0 && sx < w && qAlpha(line[sx]) >= alphaThreshold)
                a[size_t(y) * size_t(w) + size_t(x)] = 255;
        }
    }
    // The radius is taken as twice sigma, and at sigma 0.3 or less the mask stays hard. Each pass
    // pair goes from a to b and back, leaving the result in a.
    const double sigma = radius / 2.0;
    if (sigma > 0.3) {
        for (int r : BoxRadiiForGauss(sigma)) {
            if (r <= 0)
                continue;
            BoxPass(a, b, w, h, r, true);
            BoxPass(b, a, w, h, r, false);
        }
    }

    // The picture over its shadow (premultiplied "source over").
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Only alpha grows: a black shadow adds nothing to premultiplied colour, which stays
            // at or below pa and so below outA. For pa = 0 and sa = 128: outA = 32767 / 255 = 128.
            const int sa = a[size_t(y) * size_t(w) + size_t(x)] * intensity / 100;
            const QRgb px = line[x];
            const int pa = qAlpha(px);
            if (pa == 255 || sa == 0)
                continue;
            const int outA = pa + (sa * (255 - pa) + 127) / 255;
            line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), outA);
        }
    }
}

void DrawWithAlpha(QPainter &p, const QRect &target, const QImage &img)
{
    if (img.isNull() || target.isEmpty())
        return;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, img);
    p.restore();
}

QImage FlattenAlpha(const QImage &img, TColor color)
{
    if (img.isNull())
        return img;
    if (!img.hasAlphaChannel())
        return img.convertToFormat(QImage::Format_RGB888);
    QImage out(img.size(), QImage::Format_RGB888);
    if (out.isNull())
        return out;
    out.fill(ColorFromTColor(color));
    QPainter p(&out);
    p.drawImage(0, 0, img);
    p.end();
    return out;
}

void StretchDraw(QPainter &p, const QRect &target, const QImage &img)
{
    // Unlike DrawWithAlpha, it keeps the painter's composition mode.
    if (img.isNull() || target.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, img);
    p.restore();
}
