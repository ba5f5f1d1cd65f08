/*
 * Reads and writes thumbnails in the freedesktop thumbnail layout, either under one central folder
 * or in a hidden folder beside each picture. Each thumbnail is a PNG whose tEXt chunks record the
 * picture's URI, modification time, size and colour-management state. lookup compares these keys
 * against factsOf for the picture now and so decides whether a thumbnail is current. store and
 * recordFailure go through writePng, which creates private folders, clears stale temporaries,
 * writes to a temporary file and renames it over the target. The only state shared between calls
 * is the per-run set of folders already cleared of temporaries, guarded by a mutex.
 */
#include "platform/thumbstore.h"
#include "platform/colour.h"
#include "platform/thumbpng.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char *const kUriKey = "Thumb::URI";
const char *const kMTimeKey = "Thumb::MTime";
const char *const kSizeKey = "Thumb::Size";
// Whether colour management was on when the thumbnail was made ("1" or
// "0"): one made the other way is made again. Thumbnails of other programs
// carry no such key and are taken as they are.
const char *const kColourKey = "X-Sheetcrafter::ColorManaged";

// "1" or "0" by the state of colour management at the time of the call; a thumbnail is compared
// against the state at lookup time, not at the time it was written.
QByteArray colourState()
{
    return colour::Enabled() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}
const char *const kSharedFolder = ".sh_thumbnails";

// Bytes a file URI's path may carry as they are; all others are escaped.
bool uriPathByteAllowed(unsigned char c)
{
    // Letters and digits always pass; below, the remaining bytes pass only if they are in the
    // punctuation set. The c != 0 test is needed because strchr also finds the string's
    // terminating NUL.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("-_.!~*'()/:@&=+$,", c) != nullptr && c != 0;
}

QString escapeUriPath(const QByteArray &bytes)
{
    // Every other byte becomes "%" plus two upper-case hex digits; a space (0x20) gives c >> 4 = 2
    // and c & 15 = 0, hence "%20".
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() + 16);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (uriPathByteAllowed(c)) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

struct TPictureFacts {
    bool readable = false;
    qint64 mtime = 0;
    qint64 size = 0;
};

// Folders, missing files and unreadable files all return readable = false. The modification time
// is in whole seconds, the unit the Thumb::MTime key is compared in.
TPictureFacts factsOf(const QString &picture)
{
    TPictureFacts f;
    const QFileInfo info(picture);
    if (!info.isFile() || !info.isReadable())
        return f;
    f.readable = true;
    f.mtime = info.lastModified().toSecsSinceEpoch();
    f.size = info.size();
    return f;
}

// The key for per-folder thumbnails is just the escaped file name, so "a b.jpg" gives
// "./a%20b.jpg" wherever its folder is.
QString relativeUri(const QString &picture)
{
    return QStringLiteral("./") + escapeUriPath(QFile::encodeName(QFileInfo(picture).fileName()));
}

// Makes `dir` and its parents; folders made here get mode 0700 as the
// store's folders must not be readable by others.
bool makePrivateDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    // The recursion stops at the root because the parent of "/" is "/" itself.
    const QString parent = QFileInfo(QDir::cleanPath(dir)).path();
    if (parent != dir && !QFileInfo(parent).isDir() && !makePrivateDir(parent))
        return false;
    // A mkdir failure is accepted when the folder exists anyway, for example after another thread
    // created it first.
    if (!QDir().mkdir(dir) && !QFileInfo(dir).isDir())
        return false;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

// Removes, once per folder and run, the temporary files that writes killed
// half-way left there ("<md5>.png.XXXXXX"): files of that pattern older than
// this run and than a minute, which no write still going on can be.
void removeStaleTemporaries(const QString &dir)
{
    static QMutex mutex;
    static QSet<QString> done;
    {
        QMutexLocker lock(&mutex);
        if (done.contains(dir))
            return;
        done.insert(dir);
    }
    static const QDateTime runStart = QDateTime::currentDateTimeUtc();
    // The later of the two limits is not used, so a file must be both older than the start of this
    // run and at least 60 seconds old. Thirty seconds into a run, for example, the limit falls 60
    // seconds back.
    const QDateTime limit = std::min(runStart, QDateTime::currentDateTimeUtc().addSecs(-60));
    // The name is 32 lower-case hex digits (what ThumbFileName gives) plus the 6 characters that
    // QTemporaryFile puts in place of "XXXXXX". Other "*.png.*" files are left alone.
    static const QRegularExpression temporary(QStringLiteral("^[0-9a-f]{32}\\.png\\.[A-Za-z0-9]{6}$"));
    QDirIterator it(dir, {QStringLiteral("*.png.*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (temporary.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < limit)
            QFile::remove(info.filePath());
    }
}

quint32 crc32Of(const QByteArray &type, const QByteArray &data)
{
    // This is the reflected CRC-32 table used by PNG, built once on first use.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    // The PNG chunk CRC covers the chunk type followed by its data, so both are fed through one
    // running value.
    for (const QByteArray *part : {&type, &data})
        for (const char ch : *part)
            c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG text is written as plain tEXt chunks right after the header: readers
// of the convention look only there, and Qt's writer would compress long
// values (and its reader splits keys at the first colon).
QByteArray withTextChunks(const QByteArray &png, const QList<QPair<QByteArray, QByteArray>> &texts)
{
    // The signature (8 bytes), the first chunk's length and type (8), IHDR's data (13) and its CRC
    // (4) give 33 bytes. Bytes 12 to 15 must be the type "IHDR", otherwise the result is empty and
    // writePng fails.
    constexpr int kIhdrEnd = 8 + 8 + 13 + 4;
    if (png.size() < kIhdrEnd || png.mid(12, 4) != "IHDR")
        return QByteArray();
    QByteArray out = png.left(kIhdrEnd);
    for (const auto &kv : texts) {
        // Each chunk is a 4-byte big-endian length, "tEXt", key NUL value, and a CRC. Key
        // "Thumb::Size" with value "1234" gives 11 + 1 + 4 = 16 data bytes.
        const QByteArray data = kv.first + '\0' + kv.second;
        char be[4];
        qToBigEndian(quint32(data.size()), be);
        out.append(be, 4);
        out.append("tEXt", 4);
        out.append(data);
        qToBigEndian(crc32Of("tEXt", data), be);
        out.append(be, 4);
    }
    out.append(png.mid(kIhdrEnd));
    return out;
}

// Reads a thumbnail when its keys match the picture; `stale` is set when the
// file exists but belongs to another version of the picture.
// A file refused for its type, size or sides counts as missing, so that a
// fresh thumbnail is made.
QImage readCurrent(const QString &path, int side, const QString &uri, const TPictureFacts &facts, bool *stale)
{
    QImage picture;
    const TThumbPng png = ReadThumbFile(path, side, &picture);
    const QHash<QByteArray, QByteArray> &texts = png.texts;
    // A file without text keys, for example one written by a program that sets none, counts as
    // missing rather than stale.
    if (!png.ok || texts.isEmpty())
        return QImage();
    const QByteArray storedSize = texts.value(kSizeKey);
    bool okTime = false;
    const qint64 mtime = texts.value(kMTimeKey).toLongLong(&okTime);
    // A missing size or colour key matches any picture, but URI and modification time must be
    // present and equal.
    const bool sizeMatches = storedSize.isEmpty() || storedSize.toLongLong() == facts.size;
    const QByteArray managed = texts.value(kColourKey);
    const bool colourMatches = managed.isEmpty() || managed == colourState();
    if (QString::fromUtf8(texts.value(kUriKey)) != uri || !okTime || mtime != facts.mtime || !sizeMatches
        || !colourMatches) {
        if (stale)
            *stale = true;
        return QImage();
    }
    return picture;
}

QImage fitTo(const QImage &img, int side)
{
    // Never enlarges. A 300 by 150 image fitted to 128 becomes 128 by 64.
    if (img.isNull() || (img.width() <= side && img.height() <= side))
        return img;
    return img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Ascending order; ThumbSizeFor and lookup both rely on it.
const TThumbSize kAllSizes[] = {TThumbSize::Normal, TThumbSize::Large, TThumbSize::XLarge,
                                TThumbSize::XXLarge};

}  // namespace

TThumbSize ThumbSizeFor(int pixels)
{
    // The first size at least `pixels` wins, so 200 gives Large (256) and 1024 gives XXLarge.
    for (const TThumbSize s : kAllSizes)
        if (pixels <= int(s))
            return s;
    return TThumbSize::XXLarge;
}

QString ThumbSizeFolder(TThumbSize size)
{
    switch (size) {
    case TThumbSize::Normal: return QStringLiteral("normal");
    case TThumbSize::Large: return QStringLiteral("large");
    case TThumbSize::XLarge: return QStringLiteral("x-large");
    case TThumbSize::XXLarge: return QStringLiteral("xx-large");
    }
    // Reached only for a value outside the four enumerators.
    return QStringLiteral("normal");
}

QString ThumbFileUri(const QString &path)
{
    // cleanPath drops "." and ".." segments, so different spellings of one path give one URI and
    // therefore one file name.
    const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("file://") + escapeUriPath(QFile::encodeName(abs));
}

QString ThumbFileName(const QString &uri)
{
    // The MD5 is computed over the UTF-8 bytes of the URI.
    return QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex())
           + QStringLiteral(".png");
}

TThumbStore::TThumbStore(TThumbStoreOptions options) : m_options(std::move(options))
{
    // Every path below is made by appending to centralFolder, so it must end in "/".
    if (!m_options.centralFolder.endsWith(QLatin1Char('/')))
        m_options.centralFolder += QLatin1Char('/');
}

QString TThumbStore::sharedRoot(const QString &picture) const
{
    return QFileInfo(picture).absolutePath() + QLatin1Char('/') + QLatin1String(kSharedFolder) + QLatin1Char('/');
}

QString TThumbStore::thumbPath(const QString &picture, TThumbSize size) const
{
    if (m_options.perFolder)
        return sharedRoot(picture) + ThumbSizeFolder(size) + QLatin1Char('/') + ThumbFileName(relativeUri(picture));
    // Central names hash the full file URI, while per-folder names hash relativeUri. The same
    // picture therefore has different file names in the two places.
    return m_options.centralFolder + ThumbSizeFolder(size) + QLatin1Char('/') + ThumbFileName(ThumbFileUri(picture));
}

// Failure records always live in the central folder, under the program's own subfolder, even when
// the store is per folder.
QString TThumbStore::failPath(const QString &picture) const
{
    return m_options.centralFolder + QStringLiteral("fail/") + m_options.program + QLatin1Char('/')
           + ThumbFileName(ThumbFileUri(picture));
}

QImage TThumbStore::lookup(const QString &picture, TThumbSize size, bool *stale) const
{
    if (stale)
        *stale = false;
    const TPictureFacts facts = factsOf(picture);
    if (!facts.readable)
        return QImage();
    const QString uri = ThumbFileUri(picture);
    const QString relUri = relativeUri(picture);
    const QString shared = sharedRoot(picture);
    const QString sharedName = ThumbFileName(relUri);
    const QString centralName = ThumbFileName(uri);
    const bool haveShared = QFileInfo(shared).isDir();
    // Sizes smaller than requested are skipped. Larger ones are tried in increasing order, at each
    // size the picture's own folder before the central one.
    for (const TThumbSize s : kAllSizes) {
        if (int(s) < int(size))
            continue;
        const QString folder = ThumbSizeFolder(s) + QLatin1Char('/');
        QImage img;
        if (haveShared)
            img = readCurrent(shared + folder + sharedName, int(s), relUri, facts, stale);
        if (img.isNull())
            img = readCurrent(m_options.centralFolder + folder + centralName, int(s), uri, facts, stale);
        if (!img.isNull())
            return fitTo(img, int(size));
    }
    return QImage();
}

bool TThumbStore::writePng(const QString &target, const QImage &image, const QString &uri, qint64 mtime,
                           qint64 fileSize, QString *error) const
{
    const QString dir = QFileInfo(target).path();
    if (!makePrivateDir(dir)) {
        if (error)
            *error = QStringLiteral("Could not create the folder \"%1\".").arg(dir);
        return false;
    }
    // This runs before the temporary file is created, so the new temporary is never among those
    // removed.
    removeStaleTemporaries(dir);
    // The temporary file sits in the target's own folder, so the rename below stays on one file
    // system and replaces any existing thumbnail in a single step.
    QTemporaryFile tmp(target + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        if (error)
            *error = tmp.errorString();
        return false;
    }
    // 0600, as thumbnails must not be readable by other users.
    tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            if (error)
                *error = writer.errorString();
            return false;  // the temporary file removes itself
        }
    }
    // Qt writes the bare PNG to memory first; the keys are then spliced in after IHDR as
    // uncompressed chunks.
    const QByteArray png = withTextChunks(plain, {{kUriKey, uri.toUtf8()},
                                                  {kMTimeKey, QByteArray::number(mtime)},
                                                  {kSizeKey, QByteArray::number(fileSize)},
                                                  {kColourKey, colourState()},
                                                  {"Software", "Sheetcrafter"}});
    if (png.isEmpty() || tmp.write(png) != png.size() || !tmp.flush()) {
        if (error)
            *error = tmp.errorString();
        return false;
    }
    // From here the temporary file is no longer removed automatically, so a failed rename removes
    // it explicitly.
    tmp.setAutoRemove(false);
    const QString tmpName = tmp.fileName();
    // Closed before the rename so that every byte is on disk under the temporary name.
    tmp.close();
    if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmpName);
        return false;
    }
    return true;
}

bool TThumbStore::store(const QString &picture, TThumbSize size, const QImage &thumb, QString *error) const
{
    const TPictureFacts facts = factsOf(picture);
    if (!facts.readable) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be read.").arg(picture);
        return false;
    }
    if (thumb.isNull()) {
        if (error)
            *error = QStringLiteral("No thumbnail to store.");
        return false;
    }
    const QImage img = fitTo(thumb, int(size));
    const QString folder = ThumbSizeFolder(size) + QLatin1Char('/');
    // A failed per-folder write reports no error and falls through to the central folder. Only the
    // central attempt's message reaches `error`.
    if (m_options.perFolder
        && writePng(sharedRoot(picture) + folder + ThumbFileName(relativeUri(picture)), img, relativeUri(picture),
                    facts.mtime, facts.size, nullptr))
        return true;
    const QString uri = ThumbFileUri(picture);
    return writePng(m_options.centralFolder + folder + ThumbFileName(uri), img, uri, facts.mtime, facts.size, error);
}

bool TThumbStore::hasFailed(const QString &picture) const
{
    const TPictureFacts facts = factsOf(picture);
    if (!facts.readable)
        return false;
    // A failure record is a 1x1 picture.
    const QHash<QByteArray, QByteArray> texts = ReadThumbFile(failPath(picture), 1).texts;
    bool ok = false;
    const qint64 mtime = texts.value(kMTimeKey).toLongLong(&ok);
    // Only the modification time and URI are compared, not the size or colour keys.
    return ok && mtime == facts.mtime && QString::fromUtf8(texts.value(kUriKey)) == ThumbFileUri(picture);
}

bool TThumbStore::recordFailure(const QString &picture, QString *error) const
{
    const TPictureFacts facts = factsOf(picture);
    if (!facts.readable)
        return false;  // the freedesktop thumbnail standard records nothing for unreadable files
    // The record is a 1 by 1 transparent image; only its text keys matter.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return writePng(failPath(picture), mark, ThumbFileUri(picture), facts.mtime, facts.size, error);
}

void TThumbStore::forget(const QString &picture) const
{
    const QString uri = ThumbFileUri(picture);
    const QString shared = sharedRoot(picture);
    for (const TThumbSize s : kAllSizes) {
        const QString folder = ThumbSizeFolder(s) + QLatin1Char('/');
        // Both locations are cleared for all four sizes, whichever one the picture's thumbnails
        // were written to.
        QFile::remove(m_options.centralFolder + folder + ThumbFileName(uri));
        if (m_options.perFolder)
            QFile::remove(shared + folder + ThumbFileName(relativeUri(picture)));
    }
    QFile::remove(failPath(picture));
}
