#include "platform/turnedrows.h"
#include "platform/decode_common.h"
#include <algorithm>
#include <cstring>

namespace {

// Turned rows made at once: a band as tall as this reads each source row
// once for that many turned rows.
constexpr int kBandRows = 32;

}  // namespace

TTurnedRows::TTurnedRows(const QImage &picture, int quarterTurns, QRect window)
    : m_src(picture.format() == QImage::Format_RGB888 ? picture
                                                      : picture.convertToFormat(QImage::Format_RGB888)),
      m_turns(((quarterTurns % 4) + 4) % 4)
{
    const QSize turned = m_turns % 2 ? m_src.size().transposed() : m_src.size();
    const QRect all(QPoint(0, 0), turned);
    m_window = window.isEmpty() ? all : window.intersected(all);
    if (m_src.isNull() || m_window.isEmpty()) {
        m_window = QRect();
        return;
    }
    if (m_turns != 0)
        m_band.resize(size_t(m_window.width()) * 3 * kBandRows);
}

void TTurnedRows::FillBand(int y)
{
    const int W0 = m_src.width(), H0 = m_src.height();
    const int ww = m_window.width();
    const qsizetype stride = qsizetype(ww) * 3;
    m_bandFirst = y;
    m_bandRows = std::min(kBandRows, m_window.height() - y);
    const int ty = m_window.y() + y;  // first turned row of the band
    const int tx = m_window.x();
    if (m_turns == 2) {
        // Turned (x, y) is source (W0 - 1 - x, H0 - 1 - y): rows reversed.
        for (int j = 0; j < m_bandRows; ++j) {
            const uchar *s = m_src.constScanLine(H0 - 1 - (ty + j));
            uchar *d = m_band.data() + stride * j;
            for (int i = 0; i < ww; ++i) {
                const uchar *p = s + 3 * (W0 - 1 - (tx + i));
                d[3 * i] = p[0];
                d[3 * i + 1] = p[1];
                d[3 * i + 2] = p[2];
            }
        }
        return;
    }
    // A quarter turn clockwise: turned (x, y) is source (y, H0 - 1 - x);
    // counter-clockwise: source (W0 - 1 - y, x). The band's rows are source
    // columns, read a run of pixels per source row.
    const bool clockwise = m_turns == 1;
    const int n = m_bandRows;
    for (int i = 0; i < ww; ++i) {
        const int sy = clockwise ? H0 - 1 - (tx + i) : tx + i;
        const uchar *s = m_src.constScanLine(sy);
        uchar *d = m_band.data() + 3 * i;
        if (clockwise) {
            const uchar *p = s + 3 * ty;
            for (int j = 0; j < n; ++j, p += 3, d += stride) {
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            }
        } else {
            const uchar *p = s + 3 * (W0 - 1 - ty);
            for (int j = 0; j < n; ++j, p -= 3, d += stride) {
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            }
        }
    }
}

const uchar *TTurnedRows::Row(int y)
{
    if (y < 0 || y >= Height())
        return nullptr;
    if (m_turns == 0)
        return m_src.constScanLine(m_window.y() + y) + 3 * m_window.x();
    if (m_bandFirst < 0 || y < m_bandFirst || y >= m_bandFirst + m_bandRows)
        FillBand(y);
    return m_band.data() + qsizetype(m_window.width()) * 3 * (y - m_bandFirst);
}

QImage TurnedWindow(const QImage &picture, int quarterTurns, QRect window)
{
    TTurnedRows rows(picture, quarterTurns, window);
    if (rows.Width() <= 0 || rows.Height() <= 0)
        return QImage();
    QImage out = decode::NewRgb888(rows.Width(), rows.Height());
    if (out.isNull())
        return out;
    const size_t bytes = size_t(rows.Width()) * 3;
    for (int y = 0; y < rows.Height(); ++y)
        std::memcpy(out.scanLine(y), rows.Row(y), bytes);
    return out;
}

namespace {

// Weights are fractions of this.
constexpr uint32_t kOne = 1u << 14;

}  // namespace

bool CanShrink(QSize window, QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= window.width()
           && size.height() <= window.height();
}

std::vector<TShrunkRows::TTap> TShrunkRows::Taps(int in, int out)
{
    // Output sample i covers input [i * in / out, (i + 1) * in / out); each
    // input sample weighs the length of its overlap. Exact in integers: the
    // positions are counted in units of 1 / out.
    std::vector<TTap> taps(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        const int64_t a = int64_t(i) * in, b = int64_t(i + 1) * in;  // span in 1/out units
        const int first = int(a / out);
        const int last = int((b - 1) / out);
        TTap &t = taps[size_t(i)];
        t.first = first;
        uint32_t given = 0;
        for (int k = first; k <= last; ++k) {
            const int64_t lo = std::max<int64_t>(a, int64_t(k) * out);
            const int64_t hi = std::min<int64_t>(b, int64_t(k + 1) * out);
            uint32_t w = k == last ? kOne - given : uint32_t((hi - lo) * kOne / in);
            given += w;
            t.weights.push_back(w);
        }
    }
    return taps;
}

TShrunkRows::TShrunkRows(TTurnedRows &input, QSize size) : m_input(input)
{
    if (!CanShrink(QSize(input.Width(), input.Height()), size))
        return;
    m_width = size.width();
    m_height = size.height();
    m_columns = Taps(input.Width(), m_width);
    m_rows = Taps(input.Height(), m_height);
    m_hrow.resize(size_t(m_width) * 3);
    m_sum.resize(size_t(m_width) * 3);
    m_out.resize(size_t(m_width) * 3);
}

const uint32_t *TShrunkRows::Horizontal(int inputRow)
{
    if (inputRow == m_hrowIndex)
        return m_hrow.data();
    const uchar *src = m_input.Row(inputRow);
    uint32_t *d = m_hrow.data();
    for (const TTap &t : m_columns) {
        const uchar *p = src + 3 * t.first;
        uint32_t r = 0, g = 0, b = 0;
        for (uint32_t w : t.weights) {
            r += w * p[0];
            g += w * p[1];
            b += w * p[2];
            p += 3;
        }
        d[0] = r;  // 8 bits of sample, 14 of fraction
        d[1] = g;
        d[2] = b;
        d += 3;
    }
    m_hrowIndex = inputRow;
    return m_hrow.data();
}

const uchar *TShrunkRows::Row(int y)
{
    if (y < 0 || y >= m_height)
        return nullptr;
    const TTap &t = m_rows[size_t(y)];
    std::fill(m_sum.begin(), m_sum.end(), 0);
    int k = t.first;
    for (uint32_t w : t.weights) {
        const uint32_t *h = Horizontal(k++);
        for (size_t i = 0; i < m_sum.size(); ++i)
            m_sum[i] += uint64_t(w) * h[i];
    }
    constexpr uint64_t kHalf = uint64_t(kOne) * kOne / 2;
    for (size_t i = 0; i < m_sum.size(); ++i)
        m_out[i] = uchar(std::min<uint64_t>(255, (m_sum[i] + kHalf) / (uint64_t(kOne) * kOne)));
    return m_out.data();
}
