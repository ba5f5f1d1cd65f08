#pragma once
// Helpers of the output tests that compare a written page with the page the
// loop drew: pictures whose content shows where they went, a sink that keeps
// every page as a bitmap, and a block comparison that tolerates an edge
// placed a pixel apart.
#include "output/pageloop.h"
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testutil {

// Writes a JPEG picture whose content shows where it went: a gradient from
// `a` to `b` across, a lighter one down and a dark corner, so a picture
// turned, cut, flipped or misplaced is noticed. Returns its path, or an empty
// string when it cannot be written.
inline QString WritePicture(const QString &dir, const QString &name, int w, int h, QColor a,
                            QColor b)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    QLinearGradient v(0, 0, 0, h);
    v.setColorAt(0, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(255, 255, 255, 160));
    p.fillRect(img.rect(), v);
    p.fillRect(QRect(0, 0, w / 4, h / 4), Qt::black);
    p.end();
    const QString path = QDir(dir).filePath(name);
    return img.save(path, "jpg", 95) ? path : QString();
}

// Keeps every page the loop draws, as a bitmap at the job's resolution.
class TCaptureSink : public TPageSink {
public:
    bool BeginDocument(const TSinkDocument &doc, QString *) override
    {
        m_doc = doc;
        return true;
    }
    QPainter *BeginPage(int, QString *) override
    {
        pages.push_back(QImage(m_doc.width, m_doc.height, QImage::Format_RGB32));
        QImage &img = pages.back();
        const int dpm = int(m_doc.dpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        m_painter.begin(&img);
        return &m_painter;
    }
    bool EndPage(int, QString *) override
    {
        m_painter.end();
        return true;
    }
    bool Finish(QStringList *, QString *) override { return true; }
    void Abort() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    std::vector<QImage> pages;

private:
    TSinkDocument m_doc;
    QPainter m_painter;
};

// The worst difference between `shown` and `drawn` (same size, RGB888) over
// blocks of 8 x 8 away from the border, each block compared with the drawn
// block there or one pixel beside it (two renderers may put an edge a pixel
// apart): a picture turned, cut or placed differently moves whole areas of
// colour and gives a large figure. The figure is the largest mean channel
// difference of a block.
inline int WorstBlockDifference(const QImage &shown, const QImage &drawn)
{
    auto blockDiff = [&](int bx, int by, int dx, int dy) {
        int diff[3] = {0, 0, 0};
        for (int y = by; y < by + 8; ++y) {
            const uchar *a = shown.constScanLine(y) + 3 * bx;
            const uchar *b = drawn.constScanLine(y + dy) + 3 * (bx + dx);
            for (int i = 0; i < 24; ++i)
                diff[i % 3] += int(a[i]) - int(b[i]);
        }
        int d = 0;
        for (int v : diff)
            d = std::max(d, std::abs(v) / 64);
        return d;
    };
    int worst = 0;
    for (int by = 8; by + 16 <= shown.height(); by += 8) {
        for (int bx = 8; bx + 16 <= shown.width(); bx += 8) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    best = std::min(best, blockDiff(bx, by, dx, dy));
            worst = std::max(worst, best);
        }
    }
    return worst;
}

}  // namespace testutil
