// The thumbnail store against the desktop's thumbnail conventions, and the
// worker pool that fills it.
#include "common/testutil.h"
#include "platform/thumbnailer.h"
#include "platform/thumbstore.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the permission bits survive the 0777 mask, so file-type bits never affect the comparisons.
// A failed stat gives 0, which matches no expected mode, so a missing path fails the check instead
// of passing.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// The file is opened read-write because setFileTime works only on an open file. A failed ASSERT
// here returns from this helper only, not from the calling test.
void setMTime(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Samples the middle pixel, for example (64, 48) of a 128 x 96 thumbnail, so that edges and
// borders from scaling do not decide the colour.
QColor centreColour(const QImage &img)
{
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Each channel may differ by up to 24 to absorb lossy JPEG and scaling shifts. For example, (255,
// 0, 0) matches (240, 10, 5) but not (220, 0, 0), because 35 exceeds 24.
bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Counts decodes per path and notes whether any ran on the main thread.
struct TDecodeLog {
    // Guards count, total and onMainThread, since the decoder is called from the thumbnailer's
    // worker threads.
    QMutex mutex;
    QHash<QString, int> count;
    bool onMainThread = false;
    int total = 0;

    // The lambda captures this, so each test declares the log before the thumbnailer and the log
    // outlives it. The call is counted before the decode, so a decode that yields a null image
    // still counts. The decode itself runs outside the lock, so parallel workers are not
    // serialised.
    TThumbnailer::TDecodeFn decoder()
    {
        return [this](const QString &path, int side) {
            {
                QMutexLocker lock(&mutex);
                ++count[path];
                ++total;
                if (QThread::currentThread() == QCoreApplication::instance()->thread())
                    onMainThread = true;
            }
            QImageReader r(path);
            // Fits the picture inside a side x side square without changing its proportions, e.g.
            // 400 x 300 with side 128 becomes 128 x 96.
            r.setScaledSize(r.size().scaled(side, side, Qt::KeepAspectRatio));
            return r.read();
        };
    }
};

class ThumbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pictures = dir.path() + QStringLiteral("/pictures");
        ASSERT_TRUE(QDir().mkpath(pictures));
        // The trailing slash lets the tests build paths as central + "normal/" without adding a
        // separator.
        central = dir.path() + QStringLiteral("/cache/thumbnails/");
    }
    // Each call builds a fresh store over the same folders, so anything one store wrote is visible
    // to the next only through the files on disk.
    TThumbStore store(bool perFolder = false) const { return TThumbStore({central, perFolder}); }
    QString picture(const QString &name, const QColor &c = Qt::red, int w = 400, int h = 300) const
    {
        return testutil::writeSolidPicture(pictures, name, w, h, c, "jpg");
    }
    // Runs the thumbnailer until `n` results have arrived.
    static QList<QPair<QString, QImage>> collect(TThumbnailer &t, int n)
    {
        // Polls in 10 ms steps, at most 3000 times (about 30 s). qWait runs the event loop, so
        // queued thumbnailReady signals from workers are delivered here. Because got is local and
        // captured by reference, the disconnect is needed: a later emission would otherwise write
        // into a destroyed list.
        QList<QPair<QString, QImage>> got;
        QObject::connect(&t, &TThumbnailer::thumbnailReady, &t,
                         [&got](const QString &p, const QImage &img) { got.append({p, img}); });
        for (int i = 0; i < 3000 && got.size() < n; ++i)
            QTest::qWait(10);
        QObject::disconnect(&t, &TThumbnailer::thumbnailReady, &t, nullptr);
        return got;
    }

    QTemporaryDir dir;
    QString pictures;
    QString central;
};

}  // namespace

TEST(ThumbNames, UrisAndNamesMatchTheDesktopSpelling)
{
    // The MD5 of a URI is the example the convention itself gives.
    EXPECT_EQ(ThumbFileName(QStringLiteral("file:///home/jens/photos/me.png")),
              QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697.png"));
    // Spaces, '#', '%', '[' and ']' and the UTF-8 bytes of non-ASCII letters are percent-escaped,
    // while ( ) + & ' ~ stay literal. The segments "." and ".." are resolved before the path is
    // turned into a URI.
    struct Case {
        const char *path;
        const char *uri;
    } cases[] = {
        {"/home/a/photo.jpg", "file:///home/a/photo.jpg"},
        {"/home/a/my photo.jpg", "file:///home/a/my%20photo.jpg"},
        {"/home/a/x#1%.jpg", "file:///home/a/x%231%25.jpg"},
        {"/home/a/Grüße.jpg", "file:///home/a/Gr%C3%BC%C3%9Fe.jpg"},
        {"/home/a/(1)+[2]&c'~.jpg", "file:///home/a/(1)+%5B2%5D&c'~.jpg"},
        {"/home/a/../b/./c.jpg", "file:///home/b/c.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThumbFileUri(QString::fromUtf8(c.path)), QString::fromUtf8(c.uri)) << c.path;

    // ThumbSizeFor picks the smallest class that holds the requested side. So 128 stays normal,
    // 130 moves to large, 300 goes to x-large, and anything from 1024 up, including 5000, is
    // capped at xx-large.
    struct SizeCase {
        int pixels;
        TThumbSize size;
        const char *folder;
    } sizes[] = {{1, TThumbSize::Normal, "normal"},     {128, TThumbSize::Normal, "normal"},
                 {130, TThumbSize::Large, "large"},     {256, TThumbSize::Large, "large"},
                 {300, TThumbSize::XLarge, "x-large"}, {1024, TThumbSize::XXLarge, "xx-large"},
                 {5000, TThumbSize::XXLarge, "xx-large"}};
    for (const SizeCase &s : sizes) {
        EXPECT_EQ(ThumbSizeFor(s.pixels), s.size) << s.pixels;
        EXPECT_EQ(ThumbSizeFolder(s.size), QLatin1String(s.folder));
    }
}

TEST_F(ThumbFixture, StoredThumbnailFollowsTheConvention)
{
    const QString pic = picture(QStringLiteral("a b.jpg"));
    const TThumbStore s = store();
    // A source larger than the class is given on purpose. Scaled into the 128 square, 600 x 450
    // keeps its 4:3 shape as 128 x 96, which is checked below.
    QImage thumb(600, 450, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    QString error;
    ASSERT_TRUE(s.store(pic, TThumbSize::Normal, thumb, &error)) << error.toStdString();

    const QString expected = central + QStringLiteral("normal/") + ThumbFileName(ThumbFileUri(pic));
    EXPECT_EQ(s.thumbPath(pic, TThumbSize::Normal), expected);
    ASSERT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(modeOf(expected), 0600u);
    EXPECT_EQ(modeOf(central), 0700u);
    EXPECT_EQ(modeOf(central + QStringLiteral("normal")), 0700u);
    // Nothing but the thumbnail is left in the folder (no temporary file).
    EXPECT_EQ(QDir(central + QStringLiteral("normal")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Reading through QImage also exposes the PNG text chunks through text().
    const QImage img(expected, "png");
    EXPECT_EQ(img.text(QStringLiteral("Thumb::URI")), ThumbFileUri(pic));
    EXPECT_EQ(img.text(QStringLiteral("Thumb::MTime")),
              QString::number(QFileInfo(pic).lastModified().toSecsSinceEpoch()));
    EXPECT_EQ(img.size(), QSize(128, 96));  // scaled into the size's square
    // Plain text chunks: some readers look at nothing else.
    QFile raw(expected);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The explicit length 14 keeps the byte array to exactly the chunk type and keyword. The type
    // tag followed directly by key, NUL and the raw URI proves an uncompressed tEXt chunk rather
    // than zTXt or iTXt.
    EXPECT_TRUE(raw.readAll().contains(QByteArray("tEXtThumb::URI", 14) + '\0' + ThumbFileUri(pic).toUtf8()));

    // Replacing a thumbnail puts a new file in place instead of rewriting the
    // old one: a second link to the old file still holds it whole.
    const QString link = dir.path() + QStringLiteral("/old.png");
    // A hard link shares the inode. If store() rewrote the old file in place, the link would turn
    // blue as well; it stays green only if a new file is put in place of the old one.
    ASSERT_EQ(::link(QFile::encodeName(expected).constData(), QFile::encodeName(link).constData()), 0);
    thumb.fill(Qt::blue);
    ASSERT_TRUE(s.store(pic, TThumbSize::Normal, thumb));
    EXPECT_TRUE(near(centreColour(QImage(link)), Qt::green));
    EXPECT_TRUE(near(centreColour(QImage(expected)), Qt::blue));
}

TEST_F(ThumbFixture, ForeignThumbnailIsUsedWithoutDecoding)
{
    const QString pic = picture(QStringLiteral("foreign.jpg"), Qt::red);
    // As a file manager would write it: plain PNG at the right place with the two keys.
    QImage other(256, 192, QImage::Format_RGB32);
    other.fill(Qt::magenta);
    other.setText(QStringLiteral("Thumb::URI"), ThumbFileUri(pic));
    other.setText(QStringLiteral("Thumb::MTime"), QString::number(QFileInfo(pic).lastModified().toSecsSinceEpoch()));
    ASSERT_TRUE(QDir().mkpath(central + QStringLiteral("large")));
    // The foreign thumbnail is placed only in the large folder, so any normal-sized result must
    // come from it.
    ASSERT_TRUE(other.save(central + QStringLiteral("large/") + ThumbFileName(ThumbFileUri(pic)), "png"));

    TDecodeLog log;
    TThumbnailer t(store());
    t.setDecoder(log.decoder());
    // Normal is served from the larger one, scaled down; large as it is.
    for (int size : {100, 200}) {
        t.request(pic, size);
        const auto got = collect(t, 1);
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(near(centreColour(got[0].second), Qt::magenta)) << size;
        EXPECT_EQ(std::max(got[0].second.width(), got[0].second.height()), size);
    }
    EXPECT_EQ(log.total, 0);
}

TEST_F(ThumbFixture, ChangedPictureIsMadeAgain)
{
    const QString pic = picture(QStringLiteral("changing.jpg"), Qt::red);
    TDecodeLog log;
    TThumbnailer t(store());
    t.setDecoder(log.decoder());
    t.request(pic, 128);
    ASSERT_EQ(collect(t, 1).size(), 1);
    EXPECT_EQ(log.total, 1);

    // Another version of the picture, with another modification time.
    ASSERT_FALSE(picture(QStringLiteral("changing.jpg"), Qt::blue).isEmpty());
    // The picture is set an hour back so that its modification time surely differs from the
    // recorded one, even if the rewrite fell within the same second as the first thumbnail.
    setMTime(pic, QDateTime::currentDateTime().addSecs(-3600));
    bool stale = false;
    // A stored thumbnail whose MTime no longer matches is reported as stale and not returned.
    EXPECT_TRUE(store().lookup(pic, TThumbSize::Normal, &stale).isNull());
    EXPECT_TRUE(stale);

    t.request(pic, 128);
    const auto got = collect(t, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(log.total, 2);
    EXPECT_TRUE(near(centreColour(got[0].second), Qt::blue));
    // The regenerated thumbnail records the picture's new modification time.
    EXPECT_EQ(QImage(store().thumbPath(pic, TThumbSize::Normal), "png").text(QStringLiteral("Thumb::MTime")),
              QString::number(QFileInfo(pic).lastModified().toSecsSinceEpoch()));
}

TEST_F(ThumbFixture, UnreadablePictureIsRecordedAsFailedOnce)
{
    const QString bad = pictures + QStringLiteral("/broken.jpg");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    TDecodeLog log;
    TThumbnailer t(store());
    t.setDecoder(log.decoder());
    // The first round's decode fails and writes a failure record. The second round is answered
    // from that record with a null image and no decode, which keeps total at 1.
    for (int round = 0; round < 2; ++round) {
        t.request(bad, 128);
        const auto got = collect(t, 1);
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got[0].second.isNull());
    }
    EXPECT_EQ(log.total, 1);
    const QString fail = central + QStringLiteral("fail/sheetcrafter/") + ThumbFileName(ThumbFileUri(bad));
    EXPECT_TRUE(QFileInfo::exists(fail));
    EXPECT_EQ(modeOf(fail), 0600u);

    // Running out of memory is no property of the picture: nothing is recorded.
    const QString big = picture(QStringLiteral("big.jpg"));
    // The throw escapes the decoder, yet a null result is still delivered for the request.
    t.setDecoder([](const QString &, int) -> QImage { throw std::bad_alloc(); });
    t.request(big, 128);
    const auto got = collect(t, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].second.isNull());
    // A failure caused by lack of memory leaves no failure record, so a later request will try
    // again.
    EXPECT_FALSE(store().hasFailed(big));
}

TEST_F(ThumbFixture, PerFolderStoreUsesTheSharedFolderAndFallsBack)
{
    const QString pic = picture(QStringLiteral("shared one.jpg"));
    QImage thumb(200, 100, QImage::Format_RGB32);
    thumb.fill(Qt::yellow);
    const TThumbStore s = store(true);
    ASSERT_TRUE(s.store(pic, TThumbSize::Normal, thumb));
    // The per-folder store names its thumbnail after the relative, percent-escaped URI
    // "./shared%20one.jpg" rather than the absolute file URI.
    const QString expected = pictures + QStringLiteral("/.sh_thumbnails/normal/")
                             + ThumbFileName(QStringLiteral("./shared%20one.jpg"));
    EXPECT_EQ(s.thumbPath(pic, TThumbSize::Normal), expected);
    ASSERT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(QImage(expected).text(QStringLiteral("Thumb::URI")), QStringLiteral("./shared%20one.jpg"));
    // A central store reads the folder's shared thumbnails too.
    EXPECT_FALSE(store(false).lookup(pic, TThumbSize::Normal).isNull());

    // A folder whose shared store cannot be made keeps its thumbnails
    // centrally (here a file stands where the folder would go).
    const QString other = dir.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    const QString otherPic = testutil::writeSolidPicture(other, QStringLiteral("p.jpg"), 50, 50, Qt::red, "jpg");
    {
        // A plain file takes the name the shared folder needs, so that folder cannot be created.
        QFile blocker(other + QStringLiteral("/.sh_thumbnails"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(s.store(otherPic, TThumbSize::Normal, thumb));
    EXPECT_TRUE(QFileInfo::exists(central + QStringLiteral("normal/") + ThumbFileName(ThumbFileUri(otherPic))));
    EXPECT_FALSE(s.lookup(otherPic, TThumbSize::Normal).isNull());
}

TEST_F(ThumbFixture, EmbeddedExifPreviewServesUnlessHighQuality)
{
    // A photo whose EXIF data carries a blue 160 x 120 preview and says it
    // must be turned a quarter to the right.
    const QString pic = picture(QStringLiteral("camera.jpg"), Qt::red, 800, 600);
    {
        QImage small(160, 120, QImage::Format_RGB32);
        small.fill(Qt::blue);
        const QString smallPath = dir.path() + QStringLiteral("/small.jpg");
        ASSERT_TRUE(small.save(smallPath, "jpg"));
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(pic).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // Sets the EXIF orientation tag to 6, the rotation the comment above describes.
        exif["Exif.Image.Orientation"] = uint16_t(6);
        Exiv2::ExifThumb(exif).setJpegThumbnail(QFile::encodeName(smallPath).toStdString());
        image->setExifData(exif);
        image->writeMetadata();
    }
    struct Case {
        bool highQuality;
        int size;
        bool embedded;
    } cases[] = {{false, 120, true}, {false, 250, false}, {true, 120, false}};
    for (const Case &c : cases) {
        // Removes any thumbnail left by the previous case, so each case starts from an empty
        // store.
        store().forget(pic);
        TDecodeLog log;
        TThumbnailer t(store());
        t.setDecoder(log.decoder());
        t.setHighQuality(c.highQuality);
        t.request(pic, c.size);
        const auto got = collect(t, 1);
        ASSERT_EQ(got.size(), 1);
        const QImage &img = got[0].second;
        EXPECT_EQ(log.total, c.embedded ? 0 : 1) << c.highQuality << " " << c.size;
        EXPECT_TRUE(near(centreColour(img), c.embedded ? QColor(Qt::blue) : QColor(Qt::red)));
        if (c.embedded) {
            // Once rotated, the 160 x 120 preview stands as 120 x 160.
            EXPECT_GT(img.height(), img.width());  // turned upright
        }
    }
}

TEST_F(ThumbFixture, ManyPicturesDecodedOnceOffTheUiThreadAndVisibleFirst)
{
    QStringList paths;
    for (int i = 0; i < 500; ++i)
        paths << picture(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QColor::fromHsv(i % 360, 200, 200),
                         64, 48);
    TDecodeLog log;
    {
        TThumbnailer t(store());
        t.setDecoder(log.decoder());
        for (const QString &p : paths)
            t.request(p, 128);
        // The list scrolls and asks again for what it shows.
        t.reprioritise(paths.mid(400, 20));
        // These 50 paths are still pending. Requesting them again must neither decode them twice
        // (count at most 1 below) nor produce extra results.
        for (const QString &p : paths.mid(100, 50))
            t.request(p, 128);
        const auto got = collect(t, 500);
        ASSERT_EQ(got.size(), 500);
        QSet<QString> seen;
        for (const auto &g : got) {
            EXPECT_FALSE(g.second.isNull());
            seen.insert(g.first);
        }
        // Five hundred distinct paths among the first 500 results means no duplicate result took
        // the place of another picture.
        EXPECT_EQ(seen.size(), 500);
    }
    EXPECT_FALSE(log.onMainThread);
    for (const QString &p : paths)
        EXPECT_LE(log.count.value(p), 1) << p.toStdString();

    // Opened again: everything from the store.
    TDecodeLog again;
    // A new thumbnailer on a new store must find all 500 thumbnails written by the first one.
    TThumbnailer t(store());
    t.setDecoder(again.decoder());
    for (const QString &p : paths)
        t.request(p, 128);
    EXPECT_EQ(collect(t, 500).size(), 500);
    EXPECT_EQ(again.total, 0);
}

TEST_F(ThumbFixture, ReprioritisedAndCancelledRequests)
{
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << picture(QStringLiteral("q%1.jpg").arg(i), Qt::gray, 32, 32);
    QSemaphore gate, entered;
    TDecodeLog log;
    const auto counting = log.decoder();
    TThumbnailer t(store());
    // With a single worker, results arrive in exactly the order the queue hands them out.
    t.setThreadCount(1);
    t.setDecoder([&](const QString &p, int side) {
        if (p == paths[0]) {
            entered.release();
            // The entered semaphore ensures q0 is already on the worker before the rest are
            // queued, so q0 comes first regardless of the later reordering.
            gate.acquire();  // hold the only worker until everything is queued
        }
        return counting(p, side);
    });
    t.request(paths[0], 64);
    entered.acquire();
    for (const QString &p : paths.mid(1))
        t.request(p, 64);
    // q6 and then q5 jump ahead in the order given, q3 is dropped, and the remaining requests keep
    // their request order.
    t.reprioritise({paths[6], paths[5]});
    t.cancel(paths[3]);
    gate.release();
    const auto got = collect(t, 7);
    QStringList order;
    for (const auto &g : got)
        order << QFileInfo(g.first).fileName();
    EXPECT_EQ(order, QStringList({"q0.jpg", "q6.jpg", "q5.jpg", "q1.jpg", "q2.jpg", "q4.jpg", "q7.jpg"}));
    EXPECT_EQ(log.count.value(paths[3]), 0);
}
