#pragma once
// Pictures read row by row as they are turned, cut and shrunk for a page,
// without making a whole copy for each step: what the JPEG encoder and the
// cell preparation read pictures through.
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

class TTurnedRows {
public:
    // `window` is in the turned picture's coordinates (clipped to it; an
    // empty one means all of it). `picture` is converted to 24-bit RGB when
    // it is in another format.
    TTurnedRows(const QImage &picture, int quarterTurns, QRect window = QRect());

    int Width() const { return m_window.width(); }
    int Height() const { return m_window.height(); }
    // Row `y` (0 .. Height() - 1) of the window as 8-bit RGB samples; valid
    // until the next call. Fastest when rows are read in order.
    const uchar *Row(int y);

private:
    void FillBand(int y);

    QImage m_src;
    int m_turns = 0;
    QRect m_window;
    std::vector<uchar> m_band;  // rows of a turned window, when turned
    int m_bandFirst = -1;
    int m_bandRows = 0;
};

// The window of `picture` turned by `quarterTurns` clockwise, as a 24-bit
// RGB bitmap; the same pixels as turning the whole picture and then cutting
// the window out.
QImage TurnedWindow(const QImage &picture, int quarterTurns, QRect window = QRect());

// The rows of a TTurnedRows window shrunk to `size` by area averaging (each
// output pixel the mean of the input area it covers, partly covered pixels
// weighted by their share), read in order.
class TShrunkRows {
public:
    // `size` must be no larger than the window in either direction.
    TShrunkRows(TTurnedRows &input, QSize size);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Output row `y` as 8-bit RGB samples, for y = 0, 1, 2 ...; valid until
    // the next call.
    const uchar *Row(int y);

private:
    struct TTap {
        int first = 0;                 // first input sample of the span
        std::vector<uint32_t> weights;  // per input sample, summing to kOne
    };
    static std::vector<TTap> Taps(int in, int out);
    const uint32_t *Horizontal(int inputRow);

    TTurnedRows &m_input;
    int m_width = 0;
    int m_height = 0;
    std::vector<TTap> m_columns;
    std::vector<TTap> m_rows;
    std::vector<uint32_t> m_hrow;  // the last input row shrunk across
    int m_hrowIndex = -1;
    std::vector<uint64_t> m_sum;
    std::vector<uchar> m_out;
};

// Whether TShrunkRows can make `size` out of `window`: no larger in either
// direction, and not empty.
bool CanShrink(QSize window, QSize size);
