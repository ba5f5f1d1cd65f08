// Picture decoding with damaged, hostile and unusual input: nothing may
// crash, hang or run away with memory, and damaged files give what can be
// recovered.
#include "common/testutil.h"
#include "platform/picturedecode.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <cstdio>
#include <jpeglib.h>

namespace {

// Returns true only if the file opens and every byte is written, so a short write counts as
// failure; an empty array writes nothing and still succeeds, which the "Empty" row relies on.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Bitwise CRC-32 in its reflected form with polynomial 0xEDB88320, the checksum PNG chunks carry:
// it starts from all ones and inverts the result at the end.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= uchar(ch);
        // For each of the 8 bits, the mask `0u - (crc & 1u)` is all ones when the bit shifted out
        // is 1 and zero otherwise, so the polynomial is XORed in only then, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Only the low 16 bits survive the quint16 cast. JPEG frame sizes such as 60000 still fit, but
// anything above 65535 would wrap.
QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// Red rises with x, green rises with y and blue stays at 128; for w = 64 the last column has red
// 63*255/64 = 251. The save result is not checked, so a missing JPEG writer gives an empty array.
QByteArray smallJpeg(int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "jpg", 90);
    return bytes;
}

// A JPEG whose frame header claims w x h; the scan data is that of a tiny picture.
QByteArray jpegClaiming(int w, int h)
{
    // Scanning starts at index 2, after SOI, and patches only the first SOF0 or SOF2 marker found.
    // In a frame header the marker and length take 4 bytes and precision 1, so height sits at i+5
    // and width at i+7. The bound i+9 < size keeps both fields inside the array; with no match the
    // JPEG comes back unchanged.
    QByteArray j = smallJpeg(16, 16);
    for (int i = 2; i + 9 < j.size(); ++i) {
        const uchar m = uchar(j[i + 1]);
        if (uchar(j[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            j.replace(i + 5, 2, be16(h));
            j.replace(i + 7, 2, be16(w));
            break;
        }
    }
    return j;
}

// The length field counts only the data, but the CRC covers type plus data, as PNG requires; a
// wrong CRC would make decoders reject the chunk before the size claim is ever tested.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + body + be32(crc32Of(body));
}

// A valid PNG signature and header for w x h RGB, with a few bytes of image data.
QByteArray pngClaiming(quint32 w, quint32 h)
{
    // The five bytes after the sides are bit depth 8, colour type 2 (RGB), then compression,
    // filter and interlace, all 0.
    QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // A zlib stream of a few zero bytes: the rest of the claimed rows is missing.
    const QByteArray idat = qCompress(QByteArray(32, '\0')).mid(4);
    // The signature, IHDR, a short IDAT and an empty IEND make a structurally complete file, so
    // only the claimed size is hostile.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat)
           + pngChunk("IEND", QByteArray());
}

// Builds "II*\0" (little-endian, magic 42) with the first IFD at offset 8. There are nine entries
// of 12 bytes, so the IFD ends at 8 + 2 + 108 + 4 = 122. Padding to 208 keeps the 8-byte strip at
// offset 200 (tags 273 and 279) inside the file.
QByteArray tiffClaiming(quint32 w, quint32 h)
{
    // Little-endian TIFF, one uncompressed RGB strip of 8 bytes.
    QByteArray b("II*\0\x08\0\0\0", 8);
    // Appends the low byte first, then the high byte.
    auto le16 = [&b](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    // Appends the low 16-bit half first, giving a little-endian 32-bit value.
    auto le32 = [&b, &le16](quint32 v) {
        le16(int(v & 0xFFFF));
        le16(int(v >> 16));
    };
    // Tags 256/257 give width and height, 258 8 bits per sample, 259 value 1 no compression, 262
    // value 2 RGB, 277 three samples, and 278 one strip holding every row. Each tag is written as
    // type 4 (LONG), count 1.
    const QList<QPair<int, quint32>> entries = {{256, w},   {257, h},  {258, 8},  {259, 1}, {262, 2},
                                                {273, 200}, {277, 3},  {278, h},  {279, 8}};
    le16(int(entries.size()));
    for (const auto &[tag, value] : entries) {
        le16(tag);
        le16(4);
        le32(1);
        le32(value);
    }
    // A next-IFD offset of zero ends the directory chain.
    le32(0);
    return b.leftJustified(208, '\0');
}

// A BMP file header and info header for w x h (height negative: top-down).
QByteArray bmpClaiming(qint32 w, qint32 h, int bits = 24)
{
    // 54 bytes hold the 14-byte file header and the 40-byte info header. The file size is 70 and
    // the pixels start at 54; compression is left 0, so the 16 bytes of 0x40 are all the pixel
    // data.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54 + 16, b.data() + 2);
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(w, b.data() + 18);
    qToLittleEndian<qint32>(h, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), b.data() + 28);
    return b + QByteArray(16, '\x40');
}

// A bare JPEG 2000 codestream: SIZ for w x h, one component, then nothing.
QByteArray j2kClaiming(quint32 w, quint32 h)
{
    // SOC, then SIZ with length 41 = 2 + 2 (Rsiz) + 8 × 4 + 2 (Csiz) + 3 for the one component.
    // The tile size equals the image size, so a single tile covers it. The component byte 7 means
    // 8-bit unsigned, with no subsampling.
    QByteArray b("\xff\x4f\xff\x51", 4);
    b += be16(41) + be16(0) + be32(w) + be32(h) + be32(0) + be32(0) + be32(w) + be32(h) + be32(0) + be32(0)
         + be16(1) + QByteArray("\x07\x01\x01", 3);
    // COD and QCD for a 5-level reversible transform, then an empty tile.
    b += QByteArray("\xff\x52", 2) + be16(12) + QByteArray("\x00\x00\x00\x01\x00\x05\x04\x04\x00\x01", 10);
    // QCD length 19 = 2 + 1 style byte + 16 exponent bytes, one for each of the 3 × 5 + 1 subbands
    // that five levels give.
    b += QByteArray("\xff\x5c", 2) + be16(19) + QByteArray(1, '\x40') + QByteArray(16, '\x48');
    // SOT for tile 0 with Psot 14: the 12-byte SOT segment plus the 2-byte SOD, so the tile part
    // carries no coded data. The last two bytes say it is part 0 of 1.
    b += QByteArray("\xff\x90", 2) + be16(10) + be16(0) + be32(14) + QByteArray("\x00\x01", 2);
    // SOD, then EOC straight away.
    b += QByteArray("\xff\x93\xff\xd9", 4);
    return b;
}

// A progressive JPEG of w x h, encoded a row at a time (a gradient).
QByteArray progressiveJpeg(int w, int h)
{
    // libjpeg is used directly because its progression script gives a file with many scans, which
    // withScans below needs.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows the output buffer itself; the caller owns it afterwards.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it. The
    // progression and quality calls must follow it, or defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 50, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = JSAMPLE(x * 255 / w);
        row[size_t(x) * 3 + 1] = 128;
        row[size_t(x) * 3 + 2] = 64;
    }
    // The same row is written for every scanline, so the picture changes only from left to right.
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied out before the buffer is released with std::free.
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// The file with its DC refinement scan (cheap to decode, but counted like
// any other) repeated until it has `scans` scans in all.
QByteArray withScans(const QByteArray &jpeg, int scans)
{
    // The first pass walks markers from after SOI and records the span of each SOS segment up to
    // the end of its entropy data.
    QList<QPair<qsizetype, qsizetype>> sos;  // start, end of each scan
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        // Bytes between segments that are not 0xFF are stepped over one by one.
        if (uchar(jpeg[i]) != 0xFF) {
            ++i;
            continue;
        }
        const uchar m = uchar(jpeg[i + 1]);
        if (m == 0xD9)
            break;
        // The big-endian segment length includes its own two bytes but not the marker, so the next
        // marker lies at i + 2 + len.
        const qsizetype len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (m != 0xDA) {
            i += 2 + len;
            continue;
        }
        qsizetype end = i + 2 + len;
        // Entropy data ends at the first 0xFF followed by something that is neither stuffing
        // (0x00) nor RST0 to RST7 (0xD0 to 0xD7, hence the 0xF8 mask).
        while (end + 1 < jpeg.size()
               && !(uchar(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 && (uchar(jpeg[end + 1]) & 0xF8) != 0xD0))
            ++end;
        sos.append({i, end});
        i = end;
    }
    for (const auto &[start, end] : sos) {
        // In an SOS header, Ns sits after the marker and length. Two bytes per component follow,
        // then Ss, Se and the Ah/Al byte: Ss = Se = 0 with Ah = 1 marks a DC refinement scan.
        const int ns = uchar(jpeg[start + 4]);
        const qsizetype p = start + 5 + 2 * ns;
        if (jpeg[p] == 0 && jpeg[p + 1] == 0 && (uchar(jpeg[p + 2]) >> 4) == 1) {  // DC, Ah = 1
            const QByteArray scan = jpeg.mid(start, end - start);
            // The copies go right after the original refinement scan, which brings the total to
            // exactly `scans`: with 10 scans and scans = 400, 390 copies are added. If the file
            // already has that many, nothing is added.
            QByteArray out = jpeg.left(end);
            for (int k = int(sos.size()); k < scans; ++k)
                out += scan;
            return out + jpeg.mid(end);
        }
    }
    // No DC refinement scan found: the empty result makes the test's ASSERT_FALSE(bytes.isEmpty())
    // fail instead of testing an unchanged file.
    return QByteArray();
}

// A row carries its test name, the file name to write (its extension differs per row) and a
// generator run only when the test executes.
struct THostileRow {
    const char *name;
    const char *fileName;
    std::function<QByteArray()> bytes;
};

// Lets gtest print a row by its name instead of dumping its bytes.
std::ostream &operator<<(std::ostream &os, const THostileRow &r)
{
    return os << r.name;
}

class DecodeHostile : public ::testing::TestWithParam<THostileRow> {};

// Each row is decoded twice: at 0,0, which gives full size as in DecodeLarge, and at 100×100. Both
// must give a null bitmap and return.
TEST_P(DecodeHostile, GivesNothingAndSurvives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam().fileName));
    ASSERT_TRUE(writeBytes(path, GetParam().bytes()));
    EXPECT_TRUE(LoadPictureBitmap(path, 0, 0, clWhite).bitmap.isNull());
    EXPECT_TRUE(LoadPictureBitmap(path, 100, 100, clWhite).bitmap.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeHostile,
    ::testing::Values(
        THostileRow{"Empty", "empty.jpg", [] { return QByteArray(); }},
        THostileRow{"TextAsPng", "notes.png", [] { return QByteArray("just some text, not a picture\n"); }},
        THostileRow{"NoiseAsJpeg", "noise.jpg",
                    [] {
                        // A fixed pattern keeps failures reproducible; byte 0 is 13, so the data
                        // never opens with a JPEG signature.
                        QByteArray b(4096, '\0');
                        for (int i = 0; i < b.size(); ++i)
                            b[i] = char((i * 7919 + 13) & 0xFF);
                        return b;
                    }},
        THostileRow{"JpegSignatureOnly", "sig.jpg", [] { return QByteArray("\xff\xd8\xff", 3); }},
        THostileRow{"JpegHeaderOnly", "header.jpg",
                    [] {
                        const QByteArray j = smallJpeg();
                        // For a three-component scan the SOS header is 14 bytes (marker 2, length
                        // 2, Ns 1, 3 × 2, then 3). This keeps the whole header and no entropy
                        // data.
                        return j.left(j.indexOf(QByteArray("\xff\xda", 2)) + 14);
                    }},
        THostileRow{"JpegBomb60000", "bomb.jpg", [] { return jpegClaiming(60000, 60000); }},
        THostileRow{"PngBomb", "bomb.png", [] { return pngClaiming(100000, 100000); }},
        THostileRow{"PngTruncatedHeader", "short.png", [] { return pngClaiming(64, 48).left(20); }},
        THostileRow{"TiffBomb", "bomb.tif", [] { return tiffClaiming(60000, 60000); }},
        // Sides of 2^31 - 1: the memory estimates must not overflow.
        THostileRow{"PngMaxSides", "max.png", [] { return pngClaiming(0x7fffffff, 0x7fffffff); }},
        THostileRow{"BmpMaxSides", "max.bmp", [] { return bmpClaiming(0x7fffffff, 0x7fffffff); }},
        THostileRow{"TiffMaxSides", "max.tif", [] { return tiffClaiming(0x7fffffff, 0x7fffffff); }},
        THostileRow{"J2kMaxSides", "max.j2k", [] { return j2kClaiming(0xffffffffu, 0xffffffffu); }},
        THostileRow{"J2kBomb", "bomb.j2k", [] { return j2kClaiming(60000, 60000); }},
        THostileRow{"Jp2Truncated", "cut.jp2", [] { return QByteArray("\0\0\0\x0cjP  \r\n\x87\n\0\0", 14); }},
        THostileRow{"PsdHeaderOnly", "cut.psd",
                    [] { return QByteArray("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\x10\0\0\0\x10\0\0\x08\0\x03", 26); }},
        THostileRow{"PcxHugeClaim", "huge.pcx",
                    [] {
                        QByteArray b(128, '\0');
                        // The PCX header has manufacturer 0x0A, version 5, RLE encoding and 8
                        // bits. Xmax and Ymax are 65535 with minima 0, so the claim is 65536 ×
                        // 65536 with three planes (byte 65).
                        b[0] = 0x0A;
                        b[1] = 5;
                        b[2] = 1;
                        b[3] = 8;
                        b[8] = char(0xFF);
                        b[9] = char(0xFF);
                        b[10] = char(0xFF);
                        b[11] = char(0xFF);
                        b[65] = 3;
                        return b;
                    }},
        THostileRow{"PixHugeClaim", "huge.pix", [] { return be16(65535) + be16(65535) + be32(0) + be16(24); }},
        THostileRow{"HeifBrandOnly", "cut.heic",
                    [] { return QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0" "mif1heic", 24); }},
        THostileRow{"WmfHeaderOnly", "cut.wmf", [] { return QByteArray("\xd7\xcd\xc6\x9a\0\0", 6); }}),
    [](const ::testing::TestParamInfo<THostileRow> &info) { return std::string(info.param.name); });

// Reading the header only must succeed and report the claimed size; only a full decode of such a
// file is refused.
TEST(DecodeHostile, HeaderFactsOfBombsAreHarmless)
{
    QTemporaryDir dir;
    // The header may honestly report a huge size; reading it must not decode.
    const QString path = dir.filePath("bomb.jpg");
    ASSERT_TRUE(writeBytes(path, jpegClaiming(60000, 60000)));
    const TPictureParams p = ReadPictureParams(path);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.width, 60000);
    EXPECT_EQ(p.height, 60000);
}

struct TSpecialPathRow {
    const char *name;
    std::function<QString(const QString &dir)> make;
};

std::ostream &operator<<(std::ostream &os, const TSpecialPathRow &r)
{
    return os << r.name;
}

class DecodeSpecialPath : public ::testing::TestWithParam<TSpecialPathRow> {};

// Each path must be refused by all three entry points, and none of them may block or read
// endlessly.
TEST_P(DecodeSpecialPath, IsRefusedWithoutBlocking)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(dir.path());
    // An empty path means the fixture could not be made (mkfifo or link failed), so the test stops
    // instead of passing on it.
    ASSERT_FALSE(path.isEmpty());
    // A FIFO opened for reading without O_NONBLOCK would hang here forever.
    EXPECT_TRUE(LoadPictureBitmap(path, 0, 0, clWhite).bitmap.isNull());
    EXPECT_FALSE(ReadPictureParams(path).ok);
    EXPECT_FALSE(IsCameraRawFile(path));
}

// The FIFO is created with mode 0600, and an empty string signals failure. The path is passed in
// the file system's 8-bit encoding.
QString makeFifo(const QString &dir, const char *name)
{
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeSpecialPath,
    ::testing::Values(TSpecialPathRow{"Missing", [](const QString &d) { return d + "/missing.jpg"; }},
                      TSpecialPathRow{"EmptyPath", [](const QString &) { return QStringLiteral("/"); }},
                      TSpecialPathRow{"Folder",
                                      [](const QString &d) {
                                          // A directory given a picture extension checks that
                                          // checks by name alone are not enough.
                                          QDir(d).mkdir("folder.jpg");
                                          return d + "/folder.jpg";
                                      }},
                      TSpecialPathRow{"Fifo", [](const QString &d) { return makeFifo(d, "pipe.jpg"); }},
                      TSpecialPathRow{"LinkToFifo",
                                      [](const QString &d) {
                                          // The FIFO has no extension, while the symbolic link
                                          // pointing to it ends in .png, so only following the
                                          // link reveals the FIFO.
                                          const QString fifo = makeFifo(d, "pipe2");
                                          const QString link = d + "/link.png";
                                          return QFile::link(fifo, link) ? link : QString();
                                      }},
                      TSpecialPathRow{"Device", [](const QString &) { return QStringLiteral("/dev/zero"); }}),
    [](const ::testing::TestParamInfo<TSpecialPathRow> &info) { return std::string(info.param.name); });

// Two thirds of a 256 × 256 JPEG keep the top rows intact; the decoder must still return the full
// size. At row 10, red is 10*255/256 = 9 at x = 10 and 244 at x = 245, with room for JPEG loss.
TEST(DecodeDamaged, TruncatedJpegKeepsTheRowsItHas)
{
    QTemporaryDir dir;
    const QByteArray whole = smallJpeg(256, 256);
    const QString path = dir.filePath("cut.jpg");
    ASSERT_TRUE(writeBytes(path, whole.left(whole.size() * 2 / 3)));
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.bitmap.size(), QSize(256, 256));
    // The top still shows the picture: red rises from left to right.
    EXPECT_LT(QColor(d.bitmap.pixel(10, 10)).red(), 40);
    EXPECT_GT(QColor(d.bitmap.pixel(245, 10)).red(), 200);
}

TEST(DecodeDamaged, JpegWithoutEndMarkerIsWhole)
{
    QTemporaryDir dir;
    const QByteArray whole = smallJpeg(128, 96);
    const QString path = dir.filePath("noeoi.jpg");
    // Drops the last two bytes, the EOI marker Qt's writer ends with. Pixel (120, 90) should still
    // carry red 120*255/128 = 239.
    ASSERT_TRUE(writeBytes(path, whole.left(whole.size() - 2)));
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_GT(QColor(d.bitmap.pixel(120, 90)).red(), 200);
}

TEST(DecodeLarge, HundredMegapixelPhotoDecodes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    {
        // 12000 × 8400 at 3 bytes each is about 302 MB. The block frees it before decoding, so it
        // is not held twice.
        QImage img(12000, 8400, QImage::Format_RGB888);  // 100.8 megapixels
        ASSERT_FALSE(img.isNull());
        img.fill(QColor(30, 120, 200));
        ASSERT_TRUE(img.save(path, "jpg", 80));
    }
    const TDecodedPicture full = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(full.bitmap.isNull());
    EXPECT_EQ(full.bitmap.size(), QSize(12000, 8400));
    // Reduction 1 means the bitmap was not scaled down to fit a memory limit.
    EXPECT_EQ(full.reduction, 1);

    // The same size through Qt's reader (PNG): above Qt's default 128 MB limit.
    const QString png = dir.filePath("big.png");
    {
        QImage img(12000, 8400, QImage::Format_RGB888);
        img.fill(QColor(30, 120, 200));
        ASSERT_TRUE(img.save(png, "png", 100));
    }
    // Even at 3 bytes a pixel the decoded PNG needs about 302 MB, so the loader has to raise or
    // bypass Qt's allocation limit.
    const TDecodedPicture p = LoadPictureBitmap(png, 0, 0, clWhite);
    ASSERT_FALSE(p.bitmap.isNull());
    EXPECT_EQ(p.bitmap.size(), QSize(12000, 8400));
}

TEST(DecodeThreads, ParallelDecodesMatchSerialOnes)
{
    QTemporaryDir dir;
    // The right half has alpha 100, so transparent formats are composited over the colour passed
    // to LoadPictureBitmap.
    QImage img(96, 64, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 2, y * 3, 90, x < 48 ? 255 : 100));
    QStringList files;
    for (const char *fmt : {"jpg", "png", "bmp", "tiff"}) {
        files << dir.filePath(QStringLiteral("p.") + fmt);
        ASSERT_TRUE(img.save(files.last(), fmt));
    }
    const QString png = files[1];
    for (const char *entry : {"psd:p.psd", "pcx:p.pcx", "tga:p.tga", "heic:p.heic"}) {
        const QString s = QString::fromLatin1(entry);
        const QString target = dir.filePath(s.section(':', 1));
        // Optional formats are added only when the tool succeeds, so the set of files differs from
        // machine to machine.
        if (testutil::runTool("convert", {png, s.section(':', 0, 0) + ":" + target}) == 0)
            files << target;
    }
    if (testutil::runTool("opj_compress", {"-i", png, "-o", dir.filePath("p.jp2")}) == 0)
        files << dir.filePath("p.jp2");

    // The serial decodes are the reference; every later result must match them pixel for pixel.
    std::vector<QImage> serial;
    for (const QString &f : files) {
        serial.push_back(LoadPictureBitmap(f, 0, 0, 0x00336699).bitmap);
        ASSERT_FALSE(serial.back().isNull()) << f.toStdString();
    }
    const quint64 before = PictureDecodeCount();
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r)
                for (int i = 0; i < files.size(); ++i) {
                    // Starting at file t keeps threads on different formats at the same moment, so
                    // decoders run side by side.
                    const int k = (i + t) % int(files.size());
                    if (LoadPictureBitmap(files[k], 0, 0, 0x00336699).bitmap != serial[size_t(k)])
                        ++mismatches;
                }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Every call must be counted exactly once under concurrency: with 9 files that is 8 × 4 × 9 =
    // 288.
    EXPECT_EQ(PictureDecodeCount() - before, quint64(kThreads * kRounds * files.size()));
}

// Decoding work is bounded by the scans times the pixels: a file of few
// pixels may have many scans, a large one fewer; one refused says why.
TEST(DecodeHostile, ScanBombsAreRefusedByScansTimesPixels)
{
    // 64 × 48 is 3072 pixels. There, 600 × 3072 is under two million pixel-scans, far below the 12
    // × 9,437,184 the last case allows, so the 600-scan refusal must come from the scan count
    // alone.
    QTemporaryDir dir;
    struct Case {
        const char *name;
        int w, h, scans;
        bool decodes;
    } cases[] = {
        {"small, many scans", 64, 48, 400, true},
        {"small, too many scans", 64, 48, 600, false},
        // 9.4 megapixels: 455 scans at most.
        {"larger, scans under the count but over the work", 4096, 2304, 470, false},
        {"larger, a real file's scans", 4096, 2304, 12, true},
    };
    QHash<QString, QByteArray> plain;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("%1x%2").arg(c.w).arg(c.h);
        // Each size is encoded once and reused, since encoding 4096 × 2304 is costly and each size
        // serves two cases.
        if (!plain.contains(key))
            plain.insert(key, progressiveJpeg(c.w, c.h));
        const QByteArray bytes = withScans(plain.value(key), c.scans);
        ASSERT_FALSE(bytes.isEmpty());
        // Every case overwrites the same file.
        const QString path = dir.filePath(QStringLiteral("scans.jpg"));
        ASSERT_TRUE(writeBytes(path, bytes));
        // Drawn large enough that every scan is read.
        const TDecodedPicture d = LoadPictureBitmap(path, c.w / 2, c.h / 2, clWhite);
        EXPECT_EQ(!d.bitmap.isNull(), c.decodes);
        if (!c.decodes) {
            // Only refusals check the error text.
            EXPECT_EQ(d.error, QStringLiteral("too many scans"));
        }
    }
}

}  // namespace
