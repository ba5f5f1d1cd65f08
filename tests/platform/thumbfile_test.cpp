// Thumbnail files planted by others: oversized, inflating text, pipes and
// links must neither exhaust memory nor block the workers; each is treated
// as missing and a fresh thumbnail is made.
#include "common/testutil.h"
#include "platform/thumbnailer.h"
#include "platform/thumbpng.h"
#include "platform/thumbstore.h"
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Encodes a solid image as a PNG in memory, with no file involved.
QByteArray pngOf(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return bytes;
}

// Builds a PNG chunk: a 4-byte big-endian data length, the 4-byte type, the data, then a CRC-32
// over the type and data but not the length.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    out += type + data;
    quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(type.constData()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    QByteArray be(4, '\0');
    qToBigEndian(crc, be.data());
    return out + be;
}

// compressBound gives zlib's worst-case output size. The buffer is then cut to the size compress2
// reports.
QByteArray deflated(const QByteArray &plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(plain.constData()),
              uLong(plain.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

QByteArray tEXt(const QByteArray &key, const QByteArray &value)
{
    return chunk("tEXt", key + '\0' + value);
}
// After the key's NUL comes compression method 0, then the zlib stream.
QByteArray zTXt(const QByteArray &key, const QByteArray &value)
{
    return chunk("zTXt", key + '\0' + '\0' + deflated(value));
}
QByteArray iTXt(const QByteArray &key, const QByteArray &value)
{
    // iTXt fields: key NUL, compression flag 1, method 0, language tag "en" NUL, an empty
    // translated keyword NUL, then the compressed text.
    return chunk("iTXt", key + '\0' + '\1' + '\0' + "en" + '\0' + '\0' + deflated(value));
}

// A PNG with `chunks` right after its header.
QByteArray withChunks(const QByteArray &png, const QByteArray &chunks)
{
    // 8 signature bytes, plus 8 for IHDR's length and type, 13 of IHDR data and a 4-byte CRC, give
    // 33. The inserted chunks therefore sit before the image data.
    constexpr int kIhdrEnd = 8 + 8 + 13 + 4;
    return png.left(kIhdrEnd) + chunks + png.mid(kIhdrEnd);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Truncate matters because cases rewrite the same path: a shorter file must not keep the tail
    // of a longer one.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

TEST(ThumbPng, OnlyTheConventionsKeysAreReadEachWithinALimit)
{
    const QByteArray base = pngOf(16, 8, Qt::green);
    // Eight MiB of one byte deflates to a few KB, so the chunk is small on disk but huge once
    // inflated.
    const QByteArray huge(8 << 20, 'a');  // inflates from a few KB to 8 MB
    const QByteArray longUri = "file:///" + QByteArray(40000, 'x');
    struct Case {
        const char *what;
        QByteArray chunks;
        QByteArray key;
        // An empty expected value is checked with QHash::value, so a key that was dropped and a
        // key that was never present look the same.
        QByteArray expected;  // empty: the key is not taken
    } cases[] = {
        {"plain key", tEXt("Thumb::URI", "file:///a.jpg"), "Thumb::URI", "file:///a.jpg"},
        {"compressed key", zTXt("Thumb::MTime", "1234"), "Thumb::MTime", "1234"},
        {"international key", iTXt("Thumb::Size", "99"), "Thumb::Size", "99"},
        {"other key never inflated", zTXt("Comment", huge), "Comment", ""},
        {"inflating key cut off", zTXt("Thumb::URI", huge), "Thumb::URI", ""},
        {"inflating iTXt cut off", iTXt("Thumb::URI", huge), "Thumb::URI", ""},
        {"over-long plain value", tEXt("Thumb::URI", longUri), "Thumb::URI", ""},
        {"damaged stream", chunk("zTXt", QByteArray("Thumb::URI\0\0garbage", 20)), "Thumb::URI", ""},
    };
    for (const Case &c : cases) {
        // The second argument is the side limit of the size class. ok stays true in every case: a
        // refused text only drops that key, not the image.
        const TThumbPng r = ParseThumbPng(withChunks(base, c.chunks), 128);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.width, 16) << c.what;
        EXPECT_EQ(r.texts.value(c.key), c.expected) << c.what;
    }
}

TEST(ThumbPng, HeadersBeyondTheSizeClassOrDamagedAreRefused)
{
    const QByteArray good = pngOf(128, 64, Qt::green);
    EXPECT_TRUE(ParseThumbPng(good, 128).ok);
    // A 128-wide image fails a 127 limit, since its width exceeds the class.
    EXPECT_FALSE(ParseThumbPng(good, 127).ok);               // wider than its class
    // Twenty bytes end well before IHDR is complete at byte 33.
    EXPECT_FALSE(ParseThumbPng(good.left(20), 128).ok);      // cut inside the header
    EXPECT_FALSE(ParseThumbPng(QByteArray("GIF89a"), 128).ok);
    QByteArray zeroWide = good;
    // Bytes 16 to 19 hold IHDR's width, after the 8-byte signature and the chunk's length and
    // type.
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    EXPECT_FALSE(ParseThumbPng(zeroWide, 128).ok);
    // 2^31 - 1 square, as a hostile header would claim.
    QByteArray vast = good;
    // Width and height both claim 2^31 - 1, far beyond the 1024 limit.
    qToBigEndian(quint32(0x7fffffff), vast.data() + 16);
    qToBigEndian(quint32(0x7fffffff), vast.data() + 20);
    EXPECT_FALSE(ParseThumbPng(vast, 1024).ok);
}

class ThumbFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pictures = dir.path() + QStringLiteral("/pictures");
        central = dir.path() + QStringLiteral("/cache/thumbnails/");
        ASSERT_TRUE(QDir().mkpath(pictures));
    }
    QString picture(const QString &name) const
    {
        return testutil::writeSolidPicture(pictures, name, 300, 200, Qt::red, "jpg");
    }
    // The per-folder thumbnail of `pic` at "large" and the central one at "normal".
    QString sharedLarge(const QString &pic) const
    {
        // The shared name hashes the relative "./" URI, as the per-folder store writes it.
        return pictures + QStringLiteral("/.sh_thumbnails/large/")
               + ThumbFileName(QStringLiteral("./") + QFileInfo(pic).fileName());
    }
    QString centralNormal(const QString &pic) const
    {
        return central + QStringLiteral("normal/") + ThumbFileName(ThumbFileUri(pic));
    }
    // A blue thumbnail whose keys match `pic` (as another program writes it).
    static QByteArray matching(const QString &pic, const QByteArray &uri, int side, const QByteArray &extra = {})
    {
        // The MTime key uses whole seconds since the epoch, the same form the stores write. The
        // image is side x side/2 in blue.
        const QByteArray mtime = QByteArray::number(QFileInfo(pic).lastModified().toSecsSinceEpoch());
        return withChunks(pngOf(side, side / 2, Qt::blue), tEXt("Thumb::URI", uri) + tEXt("Thumb::MTime", mtime)
                                                                + extra);
    }

    QTemporaryDir dir;
    QString pictures;
    QString central;
};

TEST_F(ThumbFileFixture, RefusedThumbnailsCountAsMissing)
{
    const QString pic = picture(QStringLiteral("a.jpg"));
    const QByteArray rel = "./a.jpg";
    struct Case {
        const char *what;
        QByteArray bytes;
        bool served;
    } cases[] = {
        {"a fitting one is served", matching(pic, rel, 256), true},
        {"a text bomb beside the keys is skipped", matching(pic, rel, 256, zTXt("Comment", QByteArray(8 << 20, 0))),
         true},
        {"larger than its size class", matching(pic, rel, 1024), false},
        {"a file far beyond any thumbnail", matching(pic, rel, 256, tEXt("Comment", QByteArray(3 << 20, 'x'))),
         false},
    };
    // A central store also reads shared thumbnails, so the planted file beside the picture is what
    // each lookup sees.
    const TThumbStore store({central, false});
    for (const Case &c : cases) {
        // Every case overwrites the same shared file before the lookup.
        ASSERT_TRUE(writeFile(sharedLarge(pic), c.bytes));
        const QImage got = store.lookup(pic, TThumbSize::Large);
        EXPECT_EQ(!got.isNull(), c.served) << c.what;
        if (!got.isNull()) {
            // Blue proves the planted file was served rather than a new thumbnail made.
            EXPECT_EQ(got.pixelColor(4, 4), QColor(Qt::blue)) << c.what;
        }
    }
}

TEST_F(ThumbFileFixture, PipesAndLinksAtThumbnailPathsNeitherBlockNorServe)
{
    // Eight pictures, more than the workers, each with a pipe where its
    // shared and its central thumbnail would be; one with a link instead.
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << picture(QStringLiteral("p%1.jpg").arg(i));
    // Pictures p1 to p7 each get pipes at both thumbnail paths, while p0 gets a symbolic link
    // instead.
    for (const QString &p : paths.mid(1)) {
        for (const QString &t : {sharedLarge(p), centralNormal(p)}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(t).path()));
            // Opening a FIFO for reading blocks until a writer appears, so a plain open by a
            // worker would hang it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(t).constData(), 0600), 0);
        }
    }
    const QString target = dir.path() + QStringLiteral("/elsewhere.png");
    ASSERT_TRUE(writeFile(target, matching(paths[0], "./p0.jpg", 256)));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sharedLarge(paths[0])).path()));
    // The link points to a valid, matching blue thumbnail. The red result checked below shows it
    // is not served.
    ASSERT_TRUE(QFile::link(target, sharedLarge(paths[0])));

    std::atomic<int> decodes{0};
    QList<QPair<QString, QImage>> got;
    {
        TThumbnailer t(TThumbStore({central, false}));
        // Four workers for eight pictures: if pipes blocked them, all four would stall and the
        // wait would time out.
        t.setThreadCount(4);
        t.setDecoder([&decodes](const QString &, int side) {
            ++decodes;
            QImage img(side, side, QImage::Format_RGB32);
            img.fill(Qt::red);
            return img;
        });
        QObject::connect(&t, &TThumbnailer::thumbnailReady, &t,
                         [&got](const QString &p, const QImage &img) { got.append({p, img}); });
        for (const QString &p : paths)
            t.request(p, 100);
        const bool done = testutil::waitUntil([&] { return got.size() == paths.size(); }, 10000);
        if (!done) {
            // Let readers stuck on a pipe go, so that a failure does not hang.
            for (const QString &p : paths)
                for (const QString &f : {sharedLarge(p), centralNormal(p)}) {
                    // Opening the write end of a FIFO releases a reader blocked in open. With no
                    // reader, the non-blocking open fails and nothing is done.
                    const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
        }
        EXPECT_TRUE(done);
    }
    ASSERT_EQ(got.size(), paths.size());
    for (const auto &g : got)
        EXPECT_EQ(g.second.pixelColor(4, 4), QColor(Qt::red)) << g.first.toStdString();
    // Every picture is decoded, including the one behind the link.
    EXPECT_EQ(decodes.load(), paths.size());
    // The fresh thumbnails replaced the pipes in the central store.
    for (const QString &p : paths.mid(1))
        EXPECT_TRUE(QFileInfo(centralNormal(p)).isFile());
}

// Temporaries that a killed write left in a thumbnail folder go with the
// next write there; a write under way (young) and other files stay.
TEST_F(ThumbFileFixture, StaleTemporariesInThumbnailFoldersGo)
{
    const QString pic = picture(QStringLiteral("t.jpg"));
    const QString folder = central + QStringLiteral("normal/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The temporaries are named as a thumbnail name followed by a six-character suffix. foreign
    // lacks a 32-character hex stem, so it is left alone even though it is old.
    const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString oldOne = folder + md5 + QStringLiteral(".png.Ab12Cd");
    const QString young = folder + md5 + QStringLiteral(".png.Ef34Gh");
    const QString foreign = folder + QStringLiteral("notes.png.Ij56Kl");
    for (const QString &f : {oldOne, young, foreign})
        ASSERT_TRUE(writeFile(f, "half a thumbnail"));
    // Two days back makes these old enough to count as left behind. young keeps its current time
    // and so counts as a write still in progress.
    for (const QString &f : {oldOne, foreign}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    QImage thumb(100, 50, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    // Writing any thumbnail into normal/ starts the cleanup of that folder.
    ASSERT_TRUE(TThumbStore({central, false}).store(pic, TThumbSize::Normal, thumb));
    EXPECT_FALSE(QFileInfo::exists(oldOne));
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}
