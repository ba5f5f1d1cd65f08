/*
 * Reads uncompressed DICOM pictures held whole in memory. TDicomParser walks the element stream
 * once, from the meta group that names the transfer syntax to the pixel data element, and gathers
 * the top level's image facts into TDicomFacts. ReadDicom checks those facts against the layouts
 * it can draw, then builds an RGB888 image. Nested sequences are stepped over by sequence() and
 * elements() calling each other with a rising depth. Greyscale samples pass through rescale and
 * then a window, taken from the file or from the samples' own range; colour samples are copied,
 * and YBR_FULL is converted.
 */
#include "platform/decode_dicom.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace decode {
namespace {

// A length field with this value means the element runs to a delimiter instead of giving a byte
// count.
constexpr quint32 kUndefined = 0xFFFFFFFFu;

// The defaults (one sample, one frame, MONOCHROME2, slope 1) stand when the file omits the
// element; a pixelOffset of -1 means no pixel data was found, and parse() then fails.
struct TDicomFacts {
    int rows = 0, cols = 0, samples = 1, bitsAllocated = 0, bitsStored = 0, signedData = 0, planar = 0;
    int frames = 1;
    QByteArray photometric = "MONOCHROME2";
    double slope = 1, intercept = 0, windowCenter = 0, windowWidth = 0;
    bool hasWindow = false;
    qint64 pixelOffset = -1;
    qint64 pixelLength = 0;
    bool encapsulated = false;
    bool littleEndian = true;
};

class TDicomParser {
public:
    // Holds a raw pointer into `data`, so the array must outlive the parser, as it does in
    // ReadDicom.
    TDicomParser(const QByteArray &data) : m_p(reinterpret_cast<const uchar *>(data.constData())), m_n(data.size()) {}

    bool parse(TDicomFacts &f)
    {
        qint64 pos = 0;
        bool explicitVr = true;
        m_little = true;
        // A 128-byte preamble followed by "DICM" starts the meta group at byte 132.
        if (m_n >= 132 && std::memcmp(m_p + 128, "DICM", 4) == 0) {
            pos = 132;
            QByteArray syntax;
            // The file meta group is always explicit VR little endian.
            while (pos + 8 <= m_n && u16(pos) == 0x0002) {
                const int elem = u16(pos + 2);
                qint64 len, value;
                // A meta element of undefined length, or one whose value runs past the end,
                // rejects the whole file.
                if (!header(pos, true, len, value) || len == kUndefined || value + len > m_n)
                    return false;
                if (elem == 0x0010)
                    syntax = QByteArray(reinterpret_cast<const char *>(m_p + value), int(len)).trimmed();
                pos = value + len;
            }
            // trimmed() leaves NUL padding in place, so trailing NULs are chopped here before the
            // UID is compared.
            while (syntax.endsWith('\0'))
                syntax.chop(1);
            // Implicit VR little endian: lengths follow tags directly.
            if (syntax == "1.2.840.10008.1.2") {
                explicitVr = false;
            } else if (syntax == "1.2.840.10008.1.2.2") {
                // Big endian from here on: every later u16/u32 read swaps, while the meta group
                // above was still read little endian.
                m_little = false;
            } else if (!syntax.isEmpty() && syntax != "1.2.840.10008.1.2.1") {
                return false;  // compressed or deflated pixel data
            }
        } else {
            // No preamble: guess the encoding from the first element.
            if (m_n < 8)
                return false;
            // In explicit VR, bytes 4 and 5 are two uppercase VR letters such as "US"; in implicit
            // VR they are part of a 32-bit length. The byte order stays little endian.
            explicitVr = std::isupper(m_p[4]) && std::isupper(m_p[5]);
        }
        f.littleEndian = m_little;
        return elements(pos, m_n, explicitVr, f, 0) && f.pixelOffset >= 0;
    }

private:
    const uchar *m_p;
    qint64 m_n;
    bool m_little = true;

    // Bytes 0x28 0x00 give 0x0028 in little endian and 0x2800 in big endian.
    int u16(qint64 at) const { return m_little ? (m_p[at] | (m_p[at + 1] << 8)) : ((m_p[at] << 8) | m_p[at + 1]); }
    quint32 u32(qint64 at) const
    {
        const quint32 a = m_p[at], b = m_p[at + 1], c = m_p[at + 2], d = m_p[at + 3];
        return m_little ? (a | (b << 8) | (c << 16) | (d << 24)) : ((a << 24) | (b << 16) | (c << 8) | d);
    }

    // Reads one element header at pos: value length and value offset.
    bool header(qint64 pos, bool explicitVr, qint64 &len, qint64 &value) const
    {
        if (pos + 8 > m_n)
            return false;
        const int group = u16(pos);
        if (group == 0xFFFE) {  // items and delimiters never carry a VR
            len = u32(pos + 4);
            value = pos + 8;
            return true;
        }
        if (!explicitVr) {
            len = u32(pos + 4);
            value = pos + 8;
            return true;
        }
        const char vr[2] = {char(m_p[pos + 4]), char(m_p[pos + 5])};
        static const char *const longForms[] = {"OB", "OW", "OF", "OD", "OL", "OV", "SQ", "UT",
                                                "UN", "UC", "UR", "SV", "UV"};
        for (const char *lf : longForms)
            if (vr[0] == lf[0] && vr[1] == lf[1]) {
                if (pos + 12 > m_n)
                    return false;
                len = u32(pos + 8);
                value = pos + 12;
                return true;
            }
        len = u16(pos + 6);
        value = pos + 8;
        return true;
    }

    // Decimal strings may hold several values split by backslashes, and only the first is used, so
    // "40\400" gives 40. Text that does not parse, or a non-finite result, gives 0.
    double number(qint64 at, qint64 len) const
    {
        QByteArray s(reinterpret_cast<const char *>(m_p + at), int(std::min<qint64>(len, 64)));
        s = s.split('\\').value(0).trimmed();
        bool ok = false;
        const double v = s.toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    }

    // Parses elements in [pos, end); with an undefined-length item it stops at
    // the item delimiter. Returns false on damage.
    bool elements(qint64 &pos, qint64 end, bool explicitVr, TDicomFacts &f, int depth)
    {
        // The depth cap bounds the recursion through nested undefined-length sequences.
        if (depth > 16)
            return false;
        while (pos + 8 <= end) {
            const int group = u16(pos), elem = u16(pos + 2);
            qint64 len, value;
            if (!header(pos, explicitVr, len, value))
                return false;
            if (group == 0xFFFE && elem == 0xE00D) {  // end of an undefined-length item
                pos = value;
                return true;
            }
            // Undefined-length pixel data is encapsulated, meaning compressed fragments, so it is
            // recorded and parsing stops; ReadDicom refuses such files.
            if (len == kUndefined) {
                if (group == 0x7FE0 && elem == 0x0010) {
                    f.pixelOffset = value;
                    f.encapsulated = true;
                    return true;
                }
                pos = value;
                if (!sequence(pos, end, explicitVr, depth + 1))
                    return false;
                continue;
            }
            if (value + len > end)
                return false;
            // Only top-level image elements are read, so items inside sequences never overwrite
            // them; len >= 2 keeps the u16 reads inside the value.
            if (depth == 0 && group == 0x0028 && len >= 2) {
                switch (elem) {
                case 0x0002: f.samples = u16(value); break;
                case 0x0004: f.photometric = QByteArray(reinterpret_cast<const char *>(m_p + value), int(len)).trimmed(); break;
                case 0x0006: f.planar = u16(value); break;
                case 0x0008: f.frames = std::max(1, int(number(value, len))); break;
                case 0x0010: f.rows = u16(value); break;
                case 0x0011: f.cols = u16(value); break;
                case 0x0100: f.bitsAllocated = u16(value); break;
                case 0x0101: f.bitsStored = u16(value); break;
                case 0x0103: f.signedData = u16(value); break;
                case 0x1050: f.windowCenter = number(value, len); f.hasWindow = true; break;
                case 0x1051: f.windowWidth = number(value, len); break;
                case 0x1052: f.intercept = number(value, len); break;
                case 0x1053: f.slope = number(value, len); break;
                default: break;
                }
            }
            // Parsing stops at the top-level pixel data, so pixelLength is the element's declared
            // length.
            if (depth == 0 && group == 0x7FE0 && elem == 0x0010) {
                f.pixelOffset = value;
                f.pixelLength = len;
                return true;
            }
            pos = value + len;
        }
        // Running out of bytes is acceptable at the top level, where parse() then checks for pixel
        // data, but inside an item it means the delimiter is missing.
        return depth == 0;
    }

    // Skips a sequence of undefined length up to its delimiter.
    bool sequence(qint64 &pos, qint64 end, bool explicitVr, int depth)
    {
        // Facts from nested items go here and are discarded.
        TDicomFacts ignored;
        while (pos + 8 <= end) {
            const int group = u16(pos), elem = u16(pos + 2);
            const quint32 len = u32(pos + 4);
            pos += 8;
            if (group != 0xFFFE)
                return false;
            if (elem == 0xE0DD)
                return true;
            if (elem != 0xE000)
                return false;
            // An undefined-length item ends at its own delimiter, which elements() consumes; a
            // defined-length item is skipped by its byte count.
            if (len == kUndefined) {
                if (!elements(pos, end, explicitVr, ignored, depth))
                    return false;
            } else {
                if (pos + len > end)
                    return false;
                pos += len;
            }
        }
        // A sequence whose delimiter never comes counts as damage.
        return false;
    }
};

}  // namespace

TDicomPicture ReadDicom(const TPictureFile &file, bool pixels)
{
    TDicomPicture out;
    QByteArray data;
    // The whole file is loaded, up to kMaxInMemoryFileBytes, and the parser reads from this
    // buffer.
    if (!file.readAll(data, kMaxInMemoryFileBytes))
        return out;
    TDicomFacts f;
    TDicomParser parser(data);
    if (!parser.parse(f) || f.encapsulated || f.rows <= 0 || f.cols <= 0)
        return out;
    const bool grey = f.photometric.startsWith("MONOCHROME");
    const bool rgb = f.photometric == "RGB" || f.photometric == "YBR_FULL";
    if ((grey && f.samples != 1) || (rgb && f.samples != 3) || (!grey && !rgb))
        return out;
    if (f.bitsAllocated != 8 && f.bitsAllocated != 16)
        return out;
    if (rgb && f.bitsAllocated != 8)
        return out;
    // `understood` is set only once the photometric interpretation, the sample count and the bit
    // depth are all ones drawn below.
    out.understood = true;
    out.width = f.cols;
    out.height = f.rows;
    // Zero stored bits means all allocated bits are used; for example, 12 stored in 16 allocated
    // keeps 12.
    out.bitsStored = f.bitsStored > 0 ? std::min(f.bitsStored, f.bitsAllocated) : f.bitsAllocated;
    out.samplesPerPixel = f.samples;
    if (!pixels)
        return out;

    const qint64 count = qint64(f.rows) * f.cols;
    // This covers a single frame, so only the first frame of a multi-frame file is drawn.
    const qint64 bytes = count * f.samples * (f.bitsAllocated / 8);
    if (f.pixelOffset + bytes > data.size() || count * 7 > kMaxWorkingBytes)
        return out;
    const uchar *px = reinterpret_cast<const uchar *>(data.constData()) + f.pixelOffset;
    QImage img(f.cols, f.rows, QImage::Format_RGB888);
    if (img.isNull())
        return out;

    if (rgb) {
        const bool ybr = f.photometric == "YBR_FULL";
        for (int y = 0; y < f.rows; ++y) {
            uchar *d = img.scanLine(y);
            for (int x = 0; x < f.cols; ++x, d += 3) {
                const qint64 i = qint64(y) * f.cols + x;
                int c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = f.planar ? px[k * count + i] : px[i * 3 + k];
                if (ybr) {
                    // Full-range YCbCr to RGB: Y=100 with Cb=Cr=128 gives grey 100.
                    const double yy = c[0], cb = c[1] - 128.0, cr = c[2] - 128.0;
                    c[0] = std::clamp(int(std::lround(yy + 1.402 * cr)), 0, 255);
                    c[1] = std::clamp(int(std::lround(yy - 0.344136 * cb - 0.714136 * cr)), 0, 255);
                    c[2] = std::clamp(int(std::lround(yy + 1.772 * cb)), 0, 255);
                }
                d[0] = uchar(c[0]);
                d[1] = uchar(c[1]);
                d[2] = uchar(c[2]);
            }
        }
        out.image = img;
        return out;
    }

    // Greyscale: stored value -> modality value (rescale) -> display (window).
    const int stored = out.bitsStored;
    const bool big = !f.littleEndian;
    // 16-bit samples follow the file's byte order. Bits above bitsStored are masked off, and
    // signed data is sign-extended: with 12 stored bits, 0xFFF becomes 4095-4096 = -1. With slope
    // 1 and intercept -1024, a stored 1024 becomes 0.
    auto sample = [&](qint64 i) -> double {
        int v;
        if (f.bitsAllocated == 8) {
            v = px[i];
        } else {
            v = big ? (px[2 * i] << 8) | px[2 * i + 1] : px[2 * i] | (px[2 * i + 1] << 8);
        }
        if (stored < f.bitsAllocated)
            v &= (1 << stored) - 1;
        if (f.signedData && stored > 0 && (v & (1 << (stored - 1))))
            v -= 1 << stored;
        return v * f.slope + f.intercept;
    };
    double lo, hi;
    if (f.hasWindow && f.windowWidth >= 1) {
        // Centre 40 and width 400 give lo = -160 and hi = 239, which map linearly onto 0 to 255.
        lo = f.windowCenter - 0.5 - (f.windowWidth - 1) / 2;
        hi = f.windowCenter - 0.5 + (f.windowWidth - 1) / 2;
    } else {
        // Without a usable window, one extra pass finds the minimum and maximum, and those span
        // the grey scale.
        lo = hi = sample(0);
        for (qint64 i = 1; i < count; ++i) {
            const double v = sample(i);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // When every sample is equal, range 1 avoids dividing by zero, and every pixel maps to 0.
    const double range = hi > lo ? hi - lo : 1.0;
    // MONOCHROME1 draws its smallest values white.
    const bool invert = f.photometric == "MONOCHROME1";
    for (int y = 0; y < f.rows; ++y) {
        uchar *d = img.scanLine(y);
        for (int x = 0; x < f.cols; ++x, d += 3) {
            int g = std::clamp(int(std::lround((sample(qint64(y) * f.cols + x) - lo) * 255.0 / range)), 0, 255);
            if (invert)
                g = 255 - g;
            d[0] = d[1] = d[2] = uchar(g);
        }
    }
    out.image = img;
    return out;
}

}  // namespace decode
