/*
 * Locates and manages a per-user cache folder of local source copies, names each copy from a hash
 * of its key, and judges copies by age. SourceCacheFolder picks the folder (a test override first,
 * under a mutex), EnsureSourceCacheFolder creates it and insists that it is a real directory owned
 * by this user with mode 0700, SourceCopyPath and LookUpSourceCopy map a key to its file and
 * decide whether it is still usable, and PurgeSourceCache deletes files that are out of the age
 * window.
 */
#include "platform/sourcecache.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex folderLock;
QString folderOverride;

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TSourceCache)
};

}  // namespace

QString SourceCacheFolder()
{
    QMutexLocker lock(&folderLock);
    // The override replaces the whole path, not just the cache root.
    if (!folderOverride.isEmpty())
        return folderOverride;
    QString root = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
    // A relative XDG_CACHE_HOME is ignored in favour of ~/.cache.
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        root = QDir::homePath() + QStringLiteral("/.cache");
    return root + QStringLiteral("/sheetcrafter/sources");
}

void SetSourceCacheFolder(const QString &folder)
{
    QMutexLocker lock(&folderLock);
    folderOverride = folder;
}

bool EnsureSourceCacheFolder(QString *error)
{
    const QString folder = SourceCacheFolder();
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = Tr::tr("The folder %1 cannot be made.").arg(folder);
        return false;
    }
    // Our own folder only: not a link somewhere else, not someone else's.
    struct stat st {};
    // lstat looks at the folder itself, so a symbolic link to another directory fails the S_ISDIR
    // test.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (error)
            *error = Tr::tr("The folder %1 is not a private folder of this user.").arg(folder);
        return false;
    }
    // chmod is only called when the permission bits differ, for example 0755 is narrowed to 0700.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        if (error)
            *error = Tr::tr("The folder %1 cannot be made private.").arg(folder);
        return false;
    }
    return true;
}

QString SourceCopyPath(const QString &key, const QString &extension)
{
    QString ext;
    // ".JPEG" becomes "jpeg" and ".tar.gz" becomes "targz"; at most six characters are kept.
    for (const QChar c : extension.toLower()) {
        if (ext.size() >= 6)
            break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            ext += c;
    }
    // 40 hex digits, the first 20 bytes of the SHA-256 of the key, so the key's own text never
    // appears in the path.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return SourceCacheFolder() + QLatin1Char('/') + QString::fromLatin1(hash) +
           (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
}

QString LookUpSourceCopy(const QString &key, const QString &extension, const QDateTime &now)
{
    const QString path = SourceCopyPath(key, extension);
    const QFileInfo fi(path);
    if (!fi.isFile() || fi.isSymLink() || fi.size() == 0)
        return QString();
    const QDateTime made = fi.lastModified();
    // The window runs both ways: a time stamp more than a day in the future also counts as
    // missing.
    if (made.secsTo(now) >= kSourceCopyLifeSecs || made.secsTo(now) < -kSourceCopyLifeSecs)
        return QString();
    return path;
}

int PurgeSourceCache(const QDateTime &now)
{
    int removed = 0;
    QDirIterator it(SourceCacheFolder(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const qint64 age = fi.lastModified().secsTo(now);
        // Only age is checked, so any file in the folder, hidden ones included, goes once it is
        // out of the window; a file that cannot be removed is not counted.
        if ((age >= kSourceCopyLifeSecs || age < -kSourceCopyLifeSecs) && QFile::remove(fi.filePath()))
            ++removed;
    }
    return removed;
}
