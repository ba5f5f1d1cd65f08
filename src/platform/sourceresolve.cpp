/*
 * Turns a picture path into the path of a local file. SourceKindOf sorts a path by its scheme, or
 * for a path with no scheme by whether it splits into an archive and a member.
 * ResolvePathToLocalFile returns local paths as they are, refuses FTP and other schemes, and
 * passes archive members and http(s) addresses to CopyFor. CopyFor looks the source cache up; off
 * the window thread it then takes a per-key guard, looks again, and has a callback extract or
 * download into the cache path. The busy-key set, its mutex and its wait condition are shared by
 * every thread.
 */
#include "platform/sourceresolve.h"
#include "platform/archive.h"
#include "platform/httpfetch.h"
#include "platform/sourcecache.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>
#include <atomic>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TSourceResolve)
};

// Atomic because SetUserInterfaceThread and OnUserInterfaceThread may run on different threads;
// while it is null, OnUserInterfaceThread is false, so every caller may block to make copies.
std::atomic<QThread *> uiThread{nullptr};

// One copy of a source is made at a time: a second thread asking for the
// same key waits for the first and then finds its copy.
QMutex busyLock;
QWaitCondition busyDone;
QSet<QString> busyKeys;

// Holds a key in busyKeys for the guard's lifetime: construction blocks until no other guard holds
// the same key, and destruction releases it and wakes all waiters.
class TKeyGuard {
public:
    explicit TKeyGuard(const QString &key) : m_key(key)
    {
        QMutexLocker lock(&busyLock);
        // A loop rather than one wait, since wakeAll wakes waiters of every key and another waiter
        // may take this key first.
        while (busyKeys.contains(m_key))
            busyDone.wait(&busyLock);
        busyKeys.insert(m_key);
    }
    ~TKeyGuard()
    {
        QMutexLocker lock(&busyLock);
        busyKeys.remove(m_key);
        busyDone.wakeAll();
    }

private:
    QString m_key;
};

QString ExtensionOf(const QString &name)
{
    // Only the last path segment is searched, so a dot in a folder name is ignored:
    // "a.zip/img01.jpg" gives ".jpg", "dir.v2/README" gives an empty string.
    const QString file = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

QString SchemeOf(const QString &path)
{
    const qsizetype at = path.indexOf(QLatin1String("://"));
    // A negative index means no "://" at all, and zero means one at the very start, as in "://x";
    // neither gives a scheme.
    if (at <= 0)
        return QString();
    const QString scheme = path.left(at);
    for (const QChar c : scheme)
        if (!c.isLetterOrNumber() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QString();
    return scheme.toLower();
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString NotYet(const QString &path)
{
    return Tr::tr("%1 has not been copied yet.").arg(QDir::toNativeSeparators(path));
}

// The copy for `key`: the cached one, else one `make(target, error)` writes
// (not on the window thread).
template <class Make>
QString CopyFor(const QString &key, const QString &ext, const QString &path, QString *error, Make make)
{
    // Looked up without the guard, so a cached copy comes back at once on any thread, the window
    // thread included.
    QString copy = LookUpSourceCopy(key, ext);
    if (!copy.isEmpty())
        return copy;
    // The window thread must not block on extraction or download, so a missing copy fails for this
    // call only.
    if (OnUserInterfaceThread()) {
        SetError(error, NotYet(path));
        return QString();
    }
    const TKeyGuard guard(key);
    // Looked up again under the guard: a thread that waited for the same key finds the copy the
    // first thread made and does not make it twice.
    copy = LookUpSourceCopy(key, ext);
    if (!copy.isEmpty())
        return copy;
    if (!EnsureSourceCacheFolder(error))
        return QString();
    const QString target = SourceCopyPath(key, ext);
    // On failure `make` has put its reason in `error`.
    if (!make(target, error))
        return QString();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

QString ResolveArchiveMember(const QString &path, QString *error)
{
    QString archive, member;
    if (!SplitArchivePath(path, &archive, &member) || member.isEmpty()) {
        SetError(error, Tr::tr("%1 is not a file.").arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    // The archive's size and time are part of the key: a changed archive is
    // read again.
    const QFileInfo fi(archive);
    const QString key = QStringLiteral("file://") + archive + QLatin1Char('/') + member + QLatin1Char('#') +
                        QString::number(fi.size()) + QLatin1Char('-') +
                        QString::number(fi.lastModified().toMSecsSinceEpoch());
    return CopyFor(key, ExtensionOf(member), path, error, [&](const QString &target, QString *why) {
        return ExtractArchiveMember(archive, member, target, why);
    });
}

QString ResolveWeb(const QString &path, QString *error)
{
    const QUrl url(path);
    // The whole address is the key, and the extension comes from the URL's path alone, so a query
    // string does not end up in it.
    return CopyFor(path, ExtensionOf(url.path()), path, error, [&](const QString &target, QString *why) {
        QSaveFile out(target);
        // Without the direct-write fallback QSaveFile writes only to a temporary file, so the
        // target path never holds a partial download; cancelWriting discards it.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly)) {
            SetError(why, out.errorString());
            return false;
        }
        THttpOptions o;
        o.maxBytes = kMaxMemberBytes;
        o.truncate = false;
        o.timeoutMs = kWebSourceTimeoutMs;
        o.userAgent = QByteArrayLiteral("Sheetcrafter/") + QByteArray(SC_VERSION);
        const THttpResult r = HttpGet(url, out, o);
        // A successful response of zero bytes fails too, reported as an empty source rather than
        // with the fetch's error.
        if (!r.ok() || r.bytes == 0) {
            out.cancelWriting();
            SetError(why, r.ok() ? Tr::tr("%1 is empty.").arg(path) : r.error);
            return false;
        }
        if (!out.commit()) {
            SetError(why, out.errorString());
            return false;
        }
        return true;
    });
}

}  // namespace

TSourceKind SourceKindOf(const QString &path)
{
    // Schemes are matched first, so only scheme-less paths are ever split into an archive and a
    // member, and a split with an empty member stays local.
    const QString scheme = SchemeOf(path);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return srcWeb;
    if (scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps") || scheme == QLatin1String("sftp"))
        return srcFtp;
    if (scheme == QLatin1String("file"))
        return srcLocal;
    if (!scheme.isEmpty())
        return srcOtherScheme;
    if (!MayBeInsideArchive(path))
        return srcLocal;
    QString archive, member;
    if (SplitArchivePath(path, &archive, &member) && !member.isEmpty())
        return srcArchiveMember;
    return srcLocal;
}

bool NeedsLocalCopy(const QString &path)
{
    return SourceKindOf(path) != srcLocal;
}

QString ResolvePathToLocalFile(const QString &path, QString *error)
{
    switch (SourceKindOf(path)) {
    case srcLocal:
        if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
            return QUrl(path).toLocalFile();
        return path;
    case srcArchiveMember:
        return ResolveArchiveMember(path, error);
    case srcWeb:
        return ResolveWeb(path, error);
    case srcFtp:
        SetError(error, Tr::tr("FTP addresses are not supported: %1").arg(path));
        return QString();
    case srcOtherScheme:
        SetError(error, Tr::tr("Addresses of this kind are not supported: %1").arg(path));
        return QString();
    }
    return QString();
}

void SetUserInterfaceThread(QThread *thread)
{
    uiThread.store(thread);
}

bool OnUserInterfaceThread()
{
    return uiThread.load() == QThread::currentThread();
}
