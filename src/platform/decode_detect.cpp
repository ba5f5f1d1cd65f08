/*
 * Identifies a picture file's format from its first 512 bytes, falls back to the file extension,
 * and last asks Qt's image readers. Signatures are checked in a fixed order, with camera raw
 * formats before TIFF because some of them have TIFF-like headers. For TIFF and BigTIFF headers,
 * TTiffWalker follows the IFD chain and SubIFDs to tell camera raw data from plain TIFF. It also
 * records the first IFD's width, height, sample layout, ink set, photometric value and embedded
 * profile location in TDetected::tiff. All reads use TPictureFile::readAt; only the final step
 * rewinds the descriptor, before Qt reads it.
 */
#include "platform/decode_detect.h"
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace decode {
namespace {

// at is the offset where the signature must start; a buffer too short to hold it counts as a
// mismatch and is never read past n.
bool startsWith(const uchar *p, qint64 n, const char *sig, qint64 len, qint64 at = 0)
{
    return n >= at + len && std::memcmp(p + at, sig, size_t(len)) == 0;
}

// Walks the IFDs of a TIFF-structured file (first IFD, its chain and the
// SubIFDs) looking for the marks of camera raw data, and keeps the facts of
// the first IFD. Everything is read with bounds checks; the walk is capped.
// Colour profiles are a few kilobytes; a claim beyond this is not one.
constexpr quint64 kMaxIccBytes = 16 << 20;

class TTiffWalker {
public:
    // The walker holds the file by reference. little selects the byte order, and big selects the
    // BigTIFF layout with 8-byte counts and offsets and 20-byte entries.
    TTiffWalker(const TPictureFile &f, bool little, bool big) : m_file(f), m_little(little), m_big(big) {}

    // Set as soon as any IFD shows a camera mark; walk stops once it is set.
    bool raw = false;
    TTiffFacts facts;

    void walk(quint64 firstIfd)
    {
        // Pending IFDs are kept on a stack. The next-IFD link, pushed last by readIfd, is read
        // before the SubIFDs the same IFD listed. Offset 0 and offsets already seen are skipped,
        // and at most 32 distinct IFDs are read, so a looping or endless chain ends.
        std::vector<quint64> pending{firstIfd};
        std::vector<quint64> seen;
        bool first = true;
        while (!pending.empty() && seen.size() < 32 && !raw) {
            const quint64 ifd = pending.back();
            pending.pop_back();
            if (ifd == 0 || std::find(seen.begin(), seen.end(), ifd) != seen.end())
                continue;
            seen.push_back(ifd);
            readIfd(ifd, first, pending);
            first = false;
        }
    }

private:
    const TPictureFile &m_file;
    bool m_little;
    bool m_big;

    // An offset beyond the file fails without reading, and a short read also counts as a failure.
    bool read(quint64 off, uchar *buf, int len) const
    {
        return off < quint64(m_file.size()) && m_file.readAt(qint64(off), buf, len) == len;
    }
    // Builds an unsigned integer of 1 to 8 bytes in the file's byte order: the bytes 01 02 read as
    // 0x0201 little-endian and as 0x0102 big-endian.
    quint64 num(const uchar *p, int bytes) const
    {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint64(p[m_little ? i : bytes - 1 - i]) << (8 * i);
        return v;
    }
    // Bytes per value for each TIFF field type. Unknown types give 0, which makes firstValue
    // return 0 and makes the SubIFD case skip the entry.
    static int typeSize(int type)
    {
        switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
        }
    }

    // First value of an entry (SHORT or LONG types), read inline or from its offset.
    quint64 firstValue(const uchar *entry, int type, quint64 count) const
    {
        // Values that fit the entry's value slot (4 bytes, or 8 in BigTIFF) are stored in the slot
        // itself; larger values leave an offset there instead. A classic-TIFF SHORT with count 3
        // takes 6 bytes, more than 4, so its first value is read at that offset. A failed read
        // yields 0.
        const int vs = typeSize(type);
        const int slot = m_big ? 8 : 4;
        const uchar *v = entry + (m_big ? 12 : 8);
        if (vs == 0 || count == 0)
            return 0;
        uchar buf[8];
        const uchar *src = v;
        if (quint64(vs) * count > quint64(slot)) {
            if (!read(num(v, slot), buf, vs))
                return 0;
            src = buf;
        }
        return num(src, vs);
    }

    void readIfd(quint64 ifd, bool first, std::vector<quint64> &pending)
    {
        const int countBytes = m_big ? 8 : 2;
        const int entryBytes = m_big ? 20 : 12;
        uchar head[8];
        if (!read(ifd, head, countBytes))
            return;
        // The entry count is capped at 1000, which bounds the table allocation. The table is sized
        // for the entries plus the next-IFD offset that follows them.
        const quint64 count = qMin<quint64>(num(head, countBytes), 1000);
        std::vector<uchar> table(size_t(count * entryBytes + (m_big ? 8 : 4)));
        const qint64 got = m_file.readAt(qint64(ifd + countBytes), table.data(), qint64(table.size()));
        // Only entries that were actually read are parsed; a table cut short by the end of the
        // file just yields fewer entries.
        const quint64 entries = qMin<quint64>(count, quint64(got) / entryBytes);
        for (quint64 i = 0; i < entries; ++i) {
            const uchar *e = table.data() + i * entryBytes;
            const int tag = int(num(e, 2));
            const int type = int(num(e + 2, 2));
            const quint64 n = num(e + 4, m_big ? 8 : 4);
            switch (tag) {
            // Tags 256, 257, 258 and 277 fill width, height, bits per sample and samples per pixel
            // from the first IFD only, each clamped to INT_MAX or 64.
            case 256: if (first) facts.width = int(qMin<quint64>(firstValue(e, type, n), INT_MAX)); break;
            case 257: if (first) facts.height = int(qMin<quint64>(firstValue(e, type, n), INT_MAX)); break;
            case 258: if (first) facts.bitsPerSample = int(qMin<quint64>(firstValue(e, type, n), 64)); break;
            case 277: if (first) facts.samplesPerPixel = int(qMin<quint64>(firstValue(e, type, n), 64)); break;
            case 259: {  // compression schemes only camera makers use
                const quint64 c = firstValue(e, type, n);
                // A matching value in any IFD, not just the first, marks the file as raw.
                if (c == 32767 || c == 32769 || c == 32770 || c == 32772 || c == 34316 || c == 34713
                    || c == 65000 || c == 65535)
                    raw = true;
                break;
            }
            case 332: if (first) facts.inkSet = int(qMin<quint64>(firstValue(e, type, n), 64)); break;
            case 34675:  // the colour profile, bytes kept elsewhere (never inline: too short)
                // Only byte-sized types with a length longer than the inline slot and no more than
                // kMaxIccBytes are taken. Just the offset and length are recorded here; the
                // profile bytes are not read.
                if (first && typeSize(type) == 1 && n > quint64(m_big ? 8 : 4) && n <= kMaxIccBytes) {
                    facts.iccOffset = qint64(num(e + (m_big ? 12 : 8), m_big ? 8 : 4));
                    facts.iccLength = qint64(n);
                }
                break;
            case 262: {  // colour filter array or linear raw data
                const quint64 ph = firstValue(e, type, n);
                if (first)
                    facts.photometric = int(qMin<quint64>(ph, 65535));
                // The photometric value is recorded only from the first IFD, but these raw marks
                // count in any IFD.
                if (ph == 32803 || ph == 34892)
                    raw = true;
                break;
            }
            case 50706:  // DNGVersion
                raw = true;
                break;
            case 330: {  // SubIFDs
                const int vs = typeSize(type);
                const int slot = m_big ? 8 : 4;
                if (vs != 4 && vs != 8)
                    break;
                // At most 8 SubIFD offsets are followed per IFD, so vs*k is at most 8 x 8, which
                // fits buf's 64 bytes.
                const quint64 k = qMin<quint64>(n, 8);
                uchar buf[64];
                const uchar *src = e + (m_big ? 12 : 8);
                // Whether the offsets sit inline depends on the full count n, as the file lays
                // them out, not on the capped k.
                if (quint64(vs) * n > quint64(slot)) {
                    if (!read(num(src, slot), buf, int(vs * k)))
                        break;
                    src = buf;
                }
                for (quint64 j = 0; j < k; ++j)
                    pending.push_back(num(src + j * vs, vs));
                break;
            }
            default:
                break;
            }
        }
        // The next-IFD offset follows the entries. It is followed only when the whole table was
        // read, so a truncated IFD ends the chain.
        if (got >= qint64(count * entryBytes + (m_big ? 8 : 4)))
            pending.push_back(num(table.data() + count * entryBytes, m_big ? 8 : 4));
    }
};

bool isHeifBrand(const uchar *b)
{
    static const char *const brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                         "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
    for (const char *s : brands)
        if (std::memcmp(b, s, 4) == 0)
            return true;
    return false;
}

TPictureKind detectIsoBox(const uchar *p, qint64 n)
{
    // The check needs "ftyp" at offset 4 and at least 16 bytes: box size, box type, major brand
    // (bytes 8 to 11) and minor version (bytes 12 to 15).
    if (!startsWith(p, n, "ftyp", 4, 4) || n < 16)
        return TPictureKind::Unknown;
    // The CR3 major brand is checked first, since CR3 uses the same box structure as HEIF.
    if (std::memcmp(p + 8, "crx ", 4) == 0)
        return TPictureKind::CameraRaw;  // CR3
    // The box size is big-endian. Compatible brands from offset 16 onward are scanned only inside
    // the ftyp box and the bytes read: with a size of 24 and 512 bytes read, offsets 16 and 20 are
    // scanned.
    const quint32 boxSize = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    if (isHeifBrand(p + 8))
        return TPictureKind::Heif;
    for (qint64 off = 16; off + 4 <= qMin<qint64>(n, boxSize); off += 4)
        if (isHeifBrand(p + off))
            return TPictureKind::Heif;
    return TPictureKind::Unknown;
}

}  // namespace

TDetected DetectPicture(const TPictureFile &file)
{
    TDetected d;
    // The buffer is zero-filled so that bytes past n are defined; every check still tests n as
    // well.
    uchar p[512] = {};
    const qint64 n = file.readAt(0, p, sizeof p);
    if (n <= 0)
        return d;

    // Camera raw files first: some of them look like TIFF.
    if (startsWith(p, n, "IIRO", 4) || startsWith(p, n, "IIRS", 4) || startsWith(p, n, "MMOR", 4)  // ORF
        || startsWith(p, n, "IIU\0", 4)                                                             // RW2
        || startsWith(p, n, "FUJIFILMCCD-RAW", 15)                                                  // RAF
        || (startsWith(p, n, "II", 2) && startsWith(p, n, "HEAPCCDR", 8, 6))                        // CRW
        || startsWith(p, n, "\0MRM", 4)                                                             // MRW
        || startsWith(p, n, "FOVb", 4)) {                                                           // X3F
        d.kind = TPictureKind::CameraRaw;
        return d;
    }
    // A JPEG starts with FF D8 followed by the FF of the next marker.
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        d.kind = TPictureKind::Jpeg;
        return d;
    }
    if (startsWith(p, n, "\x89PNG\r\n\x1a\n", 8)) {
        d.kind = TPictureKind::Png;
        return d;
    }
    if (startsWith(p, n, "GIF87a", 6) || startsWith(p, n, "GIF89a", 6)) {
        d.kind = TPictureKind::Gif;
        return d;
    }
    const bool tiffLE = startsWith(p, n, "II*\0", 4);
    const bool tiffBE = startsWith(p, n, "MM\0*", 4);
    const bool bigLE = startsWith(p, n, "II+\0", 4);
    const bool bigBE = startsWith(p, n, "MM\0+", 4);
    if (tiffLE || tiffBE || bigLE || bigBE) {
        const bool little = tiffLE || bigLE;
        const bool big = bigLE || bigBE;
        // CR2 files are TIFF files with "CR" at offset 8, so they are recognised before any walk.
        if (startsWith(p, n, "CR", 2, 8)) {  // CR2
            d.kind = TPictureKind::CameraRaw;
            return d;
        }
        TTiffWalker w(file, little, big);
        // 16 bytes cover the BigTIFF header, whose first-IFD offset is 8 bytes at offset 8;
        // classic TIFF keeps 4 bytes at offset 4. The loop decodes it in the same way as
        // TTiffWalker::num.
        if (n >= 16) {
            quint64 first = 0;
            const int bytes = big ? 8 : 4;
            const int at = big ? 8 : 4;
            for (int i = 0; i < bytes; ++i)
                first |= quint64(p[at + (little ? i : bytes - 1 - i)]) << (8 * i);
            w.walk(first);
        }
        // A TIFF-structured file whose walk found no raw mark is a plain TIFF. The first IFD's
        // facts are kept in both cases.
        d.kind = w.raw ? TPictureKind::CameraRaw : TPictureKind::Tiff;
        d.tiff = w.facts;
        return d;
    }
    // A BMP is taken only when at least 30 bytes could be read.
    if (startsWith(p, n, "BM", 2) && n >= 30) {
        d.kind = TPictureKind::Bmp;
        return d;
    }
    if (startsWith(p, n, "\0\0\0\x0cjP  \r\n\x87\n", 12)) {
        d.kind = TPictureKind::Jp2;
        return d;
    }
    if (startsWith(p, n, "\xff\x4f\xff\x51", 4)) {
        d.kind = TPictureKind::J2k;
        return d;
    }
    if (const TPictureKind k = detectIsoBox(p, n); k != TPictureKind::Unknown) {
        d.kind = k;
        return d;
    }
    if (startsWith(p, n, "8BPS", 4)) {
        d.kind = TPictureKind::Psd;
        return d;
    }
    // The DICOM mark follows a 128-byte preamble.
    if (startsWith(p, n, "DICM", 4, 128)) {
        d.kind = TPictureKind::Dicom;
        return d;
    }
    if (startsWith(p, n, "\xb1\x68\xde\x3a", 4)) {
        d.kind = TPictureKind::Dcx;
        return d;
    }
    // This accepts either the placeable-header mark or a plain header checked on its first six
    // bytes, which also needs at least 18 bytes read.
    if (startsWith(p, n, "\xd7\xcd\xc6\x9a", 4)
        || ((startsWith(p, n, "\x01\0\x09\0", 4) || startsWith(p, n, "\x02\0\x09\0", 4)) && n >= 18
            && (p[4] == 1 || p[4] == 3) && p[5] == 0)) {
        d.kind = TPictureKind::Wmf;
        return d;
    }
    if (startsWith(p, n, "\x01\0\0\0", 4) && startsWith(p, n, " EMF", 4, 40)) {
        d.kind = TPictureKind::Emf;
        return d;
    }
    // The tests are: first byte 0x0A, a version byte of 5 or less other than 1, an encoding byte
    // of 0 or 1, and 1, 2, 4 or 8 bits per pixel. At least 128 bytes must be read.
    if (n >= 128 && p[0] == 0x0A && (p[1] <= 5 && p[1] != 1) && p[2] <= 1
        && (p[3] == 1 || p[3] == 2 || p[3] == 4 || p[3] == 8)) {
        d.kind = TPictureKind::Pcx;
        return d;
    }

    // Formats without a signature are known by their extension.
    const QString ext = LowerExtension(file.path());
    if (ext == QLatin1String(".tga") || ext == QLatin1String(".targa") || ext == QLatin1String(".vda")
        || ext == QLatin1String(".icb") || ext == QLatin1String(".vst")) {
        d.kind = TPictureKind::Tga;
        return d;
    }
    if (ext == QLatin1String(".fax") || ext == QLatin1String(".g3n") || ext == QLatin1String(".g3f")) {
        d.kind = TPictureKind::Fax;
        return d;
    }
    if (ext == QLatin1String(".pix")) {
        d.kind = TPictureKind::Pix;
        return d;
    }
    if (ext == QLatin1String(".dcm")) {  // DICOM without the preamble
        d.kind = TPictureKind::Dicom;
        return d;
    }

    // Last, anything else Qt's readers know by content (say, a WebP file
    // under a picture extension). Vector formats are not taken.
    QFile dev;
    // The position is reset because QImageReader reads sequentially through a QFile over the same
    // descriptor. DontCloseHandle leaves the descriptor owned by TPictureFile.
    if (file.rewind() && dev.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        const QByteArray fmt = QImageReader::imageFormat(&dev);
        // When Qt gives no format, or an SVG format, the kind stays at its default in TDetected.
        if (!fmt.isEmpty() && fmt != "svg" && fmt != "svgz") {
            d.kind = TPictureKind::QtOther;
            d.qtFormat = fmt;
        }
    }
    return d;
}

}  // namespace decode
