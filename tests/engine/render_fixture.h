#pragma once
// Shared set-up of the renderer and cell cache tests: a layout of solid or
// patterned PNG pictures drawn onto QImage pages, and helpers to find the
// rectangles the colours ended up in.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "engine/cellrender.h"
#include "engine/geometry.h"
#include "engine/pagerender.h"
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>

namespace rendertest {

inline bool Near(QRgb px, const QColor &c, int tol = 40)
{
    return std::abs(qRed(px) - c.red()) <= tol && std::abs(qGreen(px) - c.green()) <= tol &&
           std::abs(qBlue(px) - c.blue()) <= tol;
}

// Bounding box of the pixels close to `c` (empty when there are none).
inline QRect BoundsOf(const QImage &img, const QColor &c, int tol = 40,
                      QRect within = QRect())
{
    if (within.isNull())
        within = img.rect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Near(img.pixel(x, y), c, tol)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    if (l == INT_MAX)
        return QRect();
    return QRect(QPoint(l, t), QPoint(r, b));
}

inline int CountOf(const QImage &img, const QColor &c, const QRect &within, int tol = 10)
{
    int n = 0;
    const QRect w = within.intersected(img.rect());
    for (int y = w.top(); y <= w.bottom(); ++y)
        for (int x = w.left(); x <= w.right(); ++x)
            if (Near(img.pixel(x, y), c, tol))
                ++n;
    return n;
}

inline QColor ColorAt(const QImage &img, int x, int y) { return QColor(img.pixel(x, y)); }

// A source that counts the decodes per file and can pretend that chosen
// files came from a reduced JPEG decode.
class CountingSource : public TPictureSource {
public:
    std::map<QString, int> reductionFor;  // path -> reported reduction
    std::map<QString, int> count;
    std::vector<TCellRequest> requests;
    TDecodedPicture Get(const TCellRequest &req) override
    {
        requests.push_back(req);
        ++count[req.path];
        TDecodedPicture d = DecodeCellRequest(req);
        auto it = reductionFor.find(req.path);
        if (it != reductionFor.end())
            d.reduction = it->second;
        return d;
    }
    int total() const
    {
        int n = 0;
        for (const auto &kv : count)
            n += kv.second;
        return n;
    }
};

class RenderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TAppState app;
    int page = 0;

    void SetUp() override
    {
        InstallFontSubstitutes();
        ASSERT_TRUE(dir.isValid());
        TLayoutSettings &s = app.settings;
        // A plain grid: one cell, no spacing, frame, captions or page texts.
        s.PageMode = pmColumnsRows;
        s.Columns = 1;
        s.Rows = 1;
        s.Spacing = 0;
        s.PictureBorder = 0;
        s.DropShadow = false;
        s.RotateBestFit = false;
        s.TextPH2.clear();
        s.TextCF3.clear();
    }

    QString Picture(const QString &name, int w, int h, const QColor &c)
    {
        return testutil::writeSolidPicture(dir.path(), name, w, h, c, "png");
    }

    QString Save(const QImage &img, const QString &name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(img.save(path, "png"));
        return path;
    }

    // Left half one colour, right half another.
    QString Halves(const QString &name, int w, int h, const QColor &left, const QColor &right)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(right);
        QPainter(&img).fillRect(0, 0, w / 2, h, left);
        return Save(img, name);
    }

    PPictureRec Add(const QString &path)
    {
        PPictureRec rec = app.pictures.Add(path);
        EXPECT_NE(rec, nullptr);
        return rec;
    }

    // The device is the page itself: dpi, page and printable area w x h.
    void SetDevice(int w, int h, int dpi)
    {
        TPageMetrics &m = app.metrics;
        m.dpiX = m.dpiY = dpi;
        m.devTotalWidth = m.devPrintableWidth = m.devPageWidth = w;
        m.devTotalHeight = m.devPrintableHeight = m.devPageHeight = h;
        m.devOffX = m.devOffY = 0;
        m.scrDpi = dpi;
        m.screenScaleX = m.screenScaleY = 1.0;
    }

    void Rebuild() { RebuildLayout(app.state, app.metrics, app.settings, app.pictures, page); }

    static QImage BlankPage(int w, int h, int dpi, const QColor &paper = Qt::white)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(paper);
        const int dpm = int(dpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }

    // Rebuilds the layout and draws page `pg` onto a fresh w x h page whose
    // margin rectangle is the whole page.
    QImage Render(int w, int h, int dpi = 96, TOutputKind kind = okImage,
                  TPictureSource *src = nullptr, int pg = 0, QImage *shadowBg = nullptr)
    {
        if (app.metrics.dpiY == 0)
            SetDevice(w, h, dpi);
        Rebuild();
        QImage img = BlankPage(w, h, dpi);
        QPainter p(&img);
        DrawPage(p, img.rect(), pg, shadowBg, clWhite, kind, app, src);
        p.end();
        return img;
    }

    // A preview painting as the layout window does it: the cache is trimmed
    // to its budget, then the page is drawn.
    QImage Preview(int w, int h, int dpi, TPictureSource *src)
    {
        app.cellCache.Clear(PreviewCacheBudget);
        return Render(w, h, dpi, okPreview, src);
    }
};

}  // namespace rendertest
