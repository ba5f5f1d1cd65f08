/*
 * Reads the EXIF orientation by walking a TIFF header by hand. The byte-order mark decides how
 * TByteView assembles 16- and 32-bit values. The header's offset leads to IFD0, whose 12-byte
 * entries are scanned for the orientation tag. Every read has its own bounds check, so short or
 * inconsistent data ends in 0.
 */
#include "platform/exif.h"
#include <cstring>

namespace {

struct TByteView {
    const uint8_t *p;
    size_t n;
    bool little;

    // The check is written as len <= n - off, after off <= n, so that off + len can never overflow
    // size_t.
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    uint16_t u16(size_t off) const
    {
        return little ? uint16_t(p[off] | (p[off + 1] << 8)) : uint16_t((p[off] << 8) | p[off + 1]);
    }
    uint32_t u32(size_t off) const
    {
        const uint32_t a = p[off], b = p[off + 1], c = p[off + 2], d = p[off + 3];
        return little ? (a | (b << 8) | (c << 16) | (d << 24)) : ((a << 24) | (b << 16) | (c << 8) | d);
    }
};

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTypeShort = 3;

}  // namespace

int ExifOrientationFromTiff(const uint8_t *data, size_t len)
{
    if (!data || len < 8)
        return 0;
    TByteView v{data, len, false};
    if (data[0] == 'I' && data[1] == 'I')
        v.little = true;
    else if (!(data[0] == 'M' && data[1] == 'M'))
        return 0;
    if (v.u16(2) != 42)
        return 0;
    const size_t ifd = v.u32(4);
    if (!v.has(ifd, 2))
        return 0;
    const size_t count = v.u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t e = ifd + 2 + i * 12;
        if (!v.has(e, 12))
            return 0;
        if (v.u16(e) != kTagOrientation)
            continue;
        // Only a SHORT entry with a count of at least one is accepted. Its value sits inline in
        // the first two bytes of the value field, at e + 8.
        if (v.u16(e + 2) != kTypeShort || v.u32(e + 4) < 1)
            return 0;
        const int value = v.u16(e + 8);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

int ExifOrientationFromApp1(const uint8_t *data, size_t len)
{
    static const char kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || len < 6 || std::memcmp(data, kExifId, 6) != 0)
        return 0;
    return ExifOrientationFromTiff(data + 6, len - 6);
}
