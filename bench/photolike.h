#pragma once
// Test content for the benchmarks that decode photographs.
#include <QImage>

// Photo-like content: smooth gradients with fine grain, so the JPEG has a
// realistic amount of detail (about 1 bit per pixel at quality 90).
inline QImage photoLike(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int((seed >> 24) & 15) - 8;
            p[0] = uchar(qBound(0, x * 255 / w + grain, 255));
            p[1] = uchar(qBound(0, y * 255 / h + grain, 255));
            p[2] = uchar(qBound(0, ((x + y) / 16) % 256 + grain, 255));
        }
    }
    return img;
}
