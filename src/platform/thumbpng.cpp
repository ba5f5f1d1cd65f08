#include "platform/thumbpng.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// A text value longer than this is no thumbnail key's: a file URI of the
// longest path the system allows, escaped, fits well.
constexpr qsizetype kTextLimit = 16 * 1024;

bool wantedKey(const QByteArray &key)
{
    static const char *const keys[] = {"Thumb::URI",         "Thumb::MTime",          "Thumb::Size",
                                       "Thumb::Mimetype",    "Thumb::Image::Width",   "Thumb::Image::Height",
                                       "Thumb::Image::Pages", "Thumb::Document::Pages", "Thumb::Movie::Length",
                                       "Software"};
    for (const char *k : keys)
        if (key == k)
            return true;
    // Keys of our own, as the convention lets a program add them.
    return key.startsWith("X-Sheetcrafter::");
}

// Inflates a zlib stream, giving up (empty result, false) as soon as the
// output would pass `limit`.
bool inflateLimited(const QByteArray &z, qsizetype limit, QByteArray &out)
{
    out.clear();
    z_stream s{};
    if (inflateInit(&s) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(z.constData()));
    s.avail_in = uInt(z.size());
    char chunk[4096];
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef *>(chunk);
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        const qsizetype got = qsizetype(sizeof chunk - s.avail_out);
        if (out.size() + got > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, got);
        if (rc == Z_OK && got == 0 && s.avail_in == 0)
            rc = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

// The PNG without its text chunks; the header of an accepted PNG is whole.
QByteArray withoutTexts(const QByteArray &png)
{
    QByteArray out = png.left(8);
    qsizetype pos = 8;
    while (pos + 12 <= png.size()) {
        const quint32 len = qFromBigEndian<quint32>(png.constData() + pos);
        if (len > quint32(png.size() - pos - 12))
            break;
        const QByteArray type = png.mid(pos + 4, 4);
        const qsizetype whole = 12 + qsizetype(len);
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            out.append(png.constData() + pos, whole);
        pos += whole;
    }
    return out;
}

}  // namespace

qint64 ThumbFileLimit(int maxSide)
{
    // Eight bytes a pixel holds even a 16-bit RGBA thumbnail stored without
    // compression; the megabyte over it leaves room for a colour profile.
    const qint64 side = qBound(1, maxSide, 1 << 14);
    return side * side * 8 + (1 << 20);
}

TThumbPng ParseThumbPng(const QByteArray &png, int maxSide)
{
    TThumbPng r;
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return r;
    qsizetype pos = 8;
    bool header = false;
    while (pos + 8 <= png.size()) {
        const quint32 len = qFromBigEndian<quint32>(png.constData() + pos);
        const QByteArray type = png.mid(pos + 4, 4);
        if (len > quint32(png.size() - pos - 8))
            break;  // cut short or damaged: what came before still counts
        const char *data = png.constData() + pos + 8;
        pos += 8 + qsizetype(len) + 4;
        if (!header) {
            if (type != "IHDR" || len != 13)
                return r;
            const quint32 w = qFromBigEndian<quint32>(data);
            const quint32 h = qFromBigEndian<quint32>(data + 4);
            if (w == 0 || h == 0 || w > quint32(maxSide) || h > quint32(maxSide))
                return r;
            r.width = int(w);
            r.height = int(h);
            header = true;
            continue;
        }
        if (type == "IDAT" || type == "IEND")
            break;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            continue;
        const QByteArray chunk = QByteArray::fromRawData(data, qsizetype(len));
        const qsizetype nul = chunk.indexOf('\0');
        if (nul <= 0 || nul > 79)
            continue;
        const QByteArray key(data, nul);
        if (!wantedKey(key))
            continue;  // never inflated
        QByteArray value;
        if (type == "tEXt") {
            if (len - quint32(nul) - 1 > quint32(kTextLimit))
                continue;
            value = QByteArray(data + nul + 1, qsizetype(len) - nul - 1);
        } else if (type == "zTXt") {
            if (chunk.size() < nul + 2 || chunk.at(nul + 1) != 0
                || !inflateLimited(chunk.mid(nul + 2), kTextLimit, value))
                continue;
        } else {
            // iTXt: key, compression flag, method, language, translated key, text
            if (chunk.size() < nul + 3)
                continue;
            const bool compressed = chunk.at(nul + 1) != 0;
            const qsizetype lang = chunk.indexOf('\0', nul + 3);
            const qsizetype trans = lang < 0 ? -1 : chunk.indexOf('\0', lang + 1);
            if (trans < 0)
                continue;
            if (compressed) {
                if (!inflateLimited(chunk.mid(trans + 1), kTextLimit, value))
                    continue;
            } else {
                if (chunk.size() - trans - 1 > kTextLimit)
                    continue;
                value = chunk.mid(trans + 1);
            }
        }
        r.texts.insert(key, value);
    }
    r.ok = header;
    return r;
}

bool ReadRegularFile(const QString &path, qint64 limit, QByteArray &bytes)
{
    bytes.clear();
    // Non-blocking, so that opening a pipe returns at once; the type is
    // checked on the open descriptor, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got);  // a file that shrank meanwhile is read as it is now
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

TThumbPng ReadThumbFile(const QString &path, int maxSide, QImage *picture)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, ThumbFileLimit(maxSide), bytes))
        return TThumbPng();
    TThumbPng r = ParseThumbPng(bytes, maxSide);
    if (r.ok && picture) {
        // The picture is decoded without the text chunks, whose keys are
        // taken above: the image reader would inflate them all, unbounded.
        bytes = withoutTexts(bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        *picture = reader.read();
        if (picture->isNull() || picture->width() != r.width || picture->height() != r.height) {
            *picture = QImage();
            r.ok = false;
        }
    }
    return r;
}
