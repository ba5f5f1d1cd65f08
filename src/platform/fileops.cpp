/*
 * Carries out file-manager operations through POSIX calls: renaming, making folders, pasting with
 * conflict handling, and deleting for good. PasteFiles first measures every source to fix a
 * progress total. It then hands each source to TPaster::paste, which settles name clashes through
 * the conflict callback. Moves are done by renaming, with a fallback to copy-then-remove across
 * file systems. Copied files are written to a hidden temporary beside the target and renamed into
 * place, so no target appears half written.
 */
#include "platform/fileops.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(FileOps)
};

// QFile::encodeName gives the bytes the system calls expect, in the locale's file-name encoding.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString failure(const QString &what, const QString &path, int err)
{
    // For example, ("Could not remove", "/tmp/x", ENOENT) gives Could not remove "/tmp/x":
    // followed by the system text for ENOENT.
    return Tr::tr("%1 \"%2\": %3").arg(what, path, systemMessage(err));
}

bool lexists(const QString &path)
{
    struct stat st {};
    // lstat rather than stat, so a dangling link still counts as existing and no link is followed.
    return ::lstat(native(path).constData(), &st) == 0;
}

// rename(2) that refuses to overwrite unless `replace` is set.
int renameItem(const QString &from, const QString &to, bool replace)
{
#ifdef RENAME_NOREPLACE
    if (!replace) {
        // With RENAME_NOREPLACE the check and the rename are one step, so an item that appears at
        // `to` in the meantime is not overwritten.
        if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
            return 0;
        // Only EINVAL and ENOSYS, meaning the flag is not supported, fall back to the check below.
        // Every other error, EEXIST included, is returned as it is.
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // The file system cannot refuse by itself: check first.
    }
#endif
    if (!replace && lexists(to))
        return EEXIST;
    // Returns 0 or an errno value, never -1, so callers can compare the result with EXDEV or
    // EEXIST.
    return std::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

QString joinPath(const QString &folder, const QString &name)
{
    // Avoids a double slash when the folder is "/" itself.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Removes a file, a link or a folder with everything in it. Links are
// removed, never followed.
bool RemoveTree(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // A link to a folder is unlinked like a file, so the contents of its target are left alone.
    if (info.isDir() && !info.isSymLink()) {
        const QStringList names =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Stops at the first child that cannot be removed, with *error set. The remaining children
        // and the folder stay in place.
        for (const QString &n : names)
            if (!RemoveTree(joinPath(path, n), error))
                return false;
        // rmdir succeeds only on an empty folder, which is why it runs after the loop.
        if (::rmdir(native(path).constData()) != 0) {
            *error = failure(Tr::tr("Could not remove"), path, errno);
            return false;
        }
        return true;
    }
    if (::unlink(native(path).constData()) != 0) {
        *error = failure(Tr::tr("Could not remove"), path, errno);
        return false;
    }
    return true;
}

QString canonicalFolder(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    // A path that does not resolve has no canonical form. Its cleaned absolute path stands in, so
    // comparisons still work.
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// Holds the state of one PasteFiles call: the accumulated result, the byte counters for progress,
// and the two callbacks. The callbacks are held by reference, so they must outlive the paster.
class TPaster {
public:
    TPaster(const TConflictFn &conflict, const TProgressFn &progress) : m_conflict(conflict), m_progress(progress) {}

    TPasteResult result;

    qint64 measure(const QString &path) const
    {
        const QFileInfo info(path);
        // Links count zero bytes, because copyItem recreates a link rather than copying the data
        // it points to.
        if (info.isSymLink())
            return 0;
        if (info.isDir()) {
            qint64 sum = 0;
            const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &n : names)
                sum += measure(joinPath(path, n));
            return sum;
        }
        return info.size();
    }

    void setTotal(qint64 total) { m_total = total; }

    // Puts `source` into `folder`; false stops the whole paste.
    bool paste(const QString &source, const QString &folder, bool move, bool topLevel)
    {
        if (!lexists(source)) {
            return fail(failure(Tr::tr("Could not read"), source, ENOENT));
        }
        const QFileInfo info(source);
        const bool sourceIsDir = info.isDir() && !info.isSymLink();
        // Both sides are compared in canonical form, so a paste into the source's own folder is
        // recognised even when reached through a link or "..".
        const QString sourceParent = canonicalFolder(info.absolutePath());
        const QString targetFolder = canonicalFolder(folder);
        if (sourceIsDir) {
            const QString self = canonicalFolder(source);
            // The slash is appended so that "/a/photos2" is not mistaken for a subfolder of
            // "/a/photos".
            if (targetFolder == self || targetFolder.startsWith(self + QLatin1Char('/')))
                return fail(Tr::tr("The folder \"%1\" cannot be pasted into itself.").arg(source));
        }
        QString target = joinPath(folder, info.fileName());
        bool replace = false;
        // When the source already lives in the target folder, a move counts as skipped. A copy
        // takes a free "name (2)" style name without asking.
        if (sourceParent == targetFolder) {
            if (move) {
                ++result.skipped;  // already where it is to go
                return true;
            }
            target = joinPath(folder, FreeNameFor(folder, info.fileName()));
        } else if (lexists(target)) {
            // Without a callback, every clash keeps both items.
            const TConflictChoice choice = m_conflict ? m_conflict(source, target) : TConflictChoice::KeepBoth;
            switch (choice) {
            case TConflictChoice::Cancel:
                result.cancelled = true;
                result.ok = false;
                // Returning false also ends every enclosing merge and the loop in PasteFiles.
                return false;
            case TConflictChoice::Skip:
                ++result.skipped;
                return true;
            case TConflictChoice::KeepBoth:
                target = joinPath(folder, FreeNameFor(folder, info.fileName()));
                break;
            case TConflictChoice::Replace: {
                const QFileInfo existing(target);
                const bool targetIsDir = existing.isDir() && !existing.isSymLink();
                if (targetIsDir != sourceIsDir)
                    return fail(Tr::tr("\"%1\" cannot replace \"%2\": one is a folder and the other is not.")
                                    .arg(source, target));
                // A folder replacing a folder merges into it; the existing folder is not deleted.
                if (sourceIsDir)
                    return merge(source, target, move, topLevel);
                // Lets renameItem and copyFile overwrite the existing file.
                replace = true;
                break;
            }
            }
        }
        if (move) {
            const int err = renameItem(source, target, replace);
            if (err == 0) {
                // Only top-level items are listed in created; items inside a pasted folder are
                // not.
                if (topLevel)
                    result.created << target;
                return true;
            }
            // EXDEV means the two paths are on different file systems, where rename cannot work.
            // Only that error falls through to copying.
            if (err != EXDEV)
                return fail(failure(Tr::tr("Could not move"), source, err));
        }
        // A copy, or a move to another file system: copy, then remove the source.
        QString error;
        if (!copyItem(source, target, replace, &error)) {
            // A cancel from the progress callback has already been recorded, so no error message
            // is added for it.
            if (!result.cancelled)
                fail(error);
            return false;
        }
        if (topLevel)
            result.created << target;
        // The source is removed only after the whole copy succeeded, so a failed move leaves the
        // source intact.
        if (move && !removeTree(source, &error))
            return fail(error);
        return true;
    }

private:
    bool fail(const QString &message)
    {
        result.ok = false;
        // Only the first message is kept, since that failure stopped the paste.
        if (result.error.isEmpty())
            result.error = message;
        return false;
    }

    // A folder pasted onto a folder of the same name: their contents join,
    // each name clash asked again.
    bool merge(const QString &source, const QString &target, bool move, bool topLevel)
    {
        const QStringList names =
            QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &n : names)
            if (!paste(joinPath(source, n), target, move, false))
                return false;
        // After a merging move, the source folder is removed only when nothing is left in it.
        // Skipped items keep it, and this raises no error.
        if (move && QDir(source).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir().rmdir(source);
        if (topLevel)
            result.created << target;
        return true;
    }

    bool copyItem(const QString &source, const QString &target, bool replace, QString *error)
    {
        const QFileInfo info(source);
        if (info.isSymLink()) {
            char buf[4096];
            // One byte is kept back for the terminating zero, which readlink does not write.
            const ssize_t n = ::readlink(native(source).constData(), buf, sizeof buf - 1);
            if (n < 0) {
                *error = failure(Tr::tr("Could not read"), source, errno);
                return false;
            }
            buf[n] = 0;
            if (replace)
                ::unlink(native(target).constData());
            if (::symlink(buf, native(target).constData()) != 0) {
                *error = failure(Tr::tr("Could not create"), target, errno);
                return false;
            }
            return true;
        }
        if (info.isDir())
            return copyFolder(source, target, error);
        return copyFile(source, target, replace, error);
    }

    bool copyFolder(const QString &source, const QString &target, QString *error)
    {
        // Mode 0700 while the folder is being filled. The source's permissions are applied only at
        // the end, so a read-only source folder does not block writing into the copy.
        if (::mkdir(native(target).constData(), 0700) != 0) {
            *error = failure(Tr::tr("Could not create"), target, errno);
            return false;
        }
        const QStringList names =
            QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &n : names) {
            if (!copyItem(joinPath(source, n), joinPath(target, n), false, error)) {
                QString ignored;
                removeTree(target, &ignored);  // leave no half-copied folder behind
                return false;
            }
        }
        QFile::setPermissions(target, QFileInfo(source).permissions());
        return true;
    }

    bool copyFile(const QString &source, const QString &target, bool replace, QString *error)
    {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = Tr::tr("Could not read \"%1\": %2").arg(source, in.errorString());
            return false;
        }
        // For example, target "/x/a.jpg" gives a temporary such as "/x/.a.jpg.XXXXXX", with the Xs
        // filled in, in the same folder. This keeps the final rename on one file system.
        QTemporaryFile out(joinPath(QFileInfo(target).absolutePath(),
                                    QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")));
        if (!out.open()) {
            *error = Tr::tr("Could not create \"%1\": %2").arg(target, out.errorString());
            return false;
        }
        // A 1 MiB buffer, so progress is reported once per chunk.
        QByteArray buf(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buf.data(), buf.size());
            // On this and the other early returns the temporary file still removes itself
            // automatically, so no partial copy is left.
            if (n < 0) {
                *error = Tr::tr("Could not read \"%1\": %2").arg(source, in.errorString());
                return false;
            }
            if (n == 0)
                break;
            if (out.write(buf.constData(), n) != n) {
                *error = Tr::tr("Could not write \"%1\": %2").arg(target, out.errorString());
                return false;
            }
            m_done += n;
            // m_done runs across all files of the paste and is measured against the total fixed in
            // PasteFiles. A false return from the callback cancels the paste.
            if (m_progress && !m_progress(m_done, m_total)) {
                result.cancelled = true;
                result.ok = false;
                return false;
            }
        }
        // fsync runs before the rename, so the data are on disk before the target name points at
        // them.
        if (!out.flush() || ::fsync(out.handle()) != 0) {
            *error = Tr::tr("Could not write \"%1\": %2").arg(target, out.errorString());
            return false;
        }
        out.setPermissions(in.permissions());
        out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
        const QString tmpName = out.fileName();
        // Auto-removal is switched off before close, otherwise the temporary would be deleted
        // before it could be renamed.
        out.setAutoRemove(false);
        out.close();
        // Without replace this refuses when an item has appeared at the target in the meantime.
        // The temporary is then deleted.
        const int err = renameItem(tmpName, target, replace);
        if (err != 0) {
            QFile::remove(tmpName);
            *error = failure(Tr::tr("Could not create"), target, err);
            return false;
        }
        return true;
    }

    bool removeTree(const QString &path, QString *error) { return RemoveTree(path, error); }

    const TConflictFn &m_conflict;
    const TProgressFn &m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

}  // namespace

// Returns an empty string for an acceptable name, otherwise the message of the first rule broken.
// A name equal to currentName is not treated as a clash, so renaming an item to its own name
// passes.
QString CheckNewName(const QString &folder, const QString &name, const QString &currentName)
{
    if (name.isEmpty())
        return Tr::tr("A name cannot be empty.");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return Tr::tr("A name cannot contain \"/\" or a null character.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Tr::tr("\".\" and \"..\" cannot be used as names.");
    // The limit is on encoded bytes, not characters: in UTF-8, 100 three-byte characters make 300
    // bytes and are refused.
    if (native(name).size() > 255)
        return Tr::tr("The name is too long.");
    if (name != currentName && lexists(joinPath(folder, name)))
        return Tr::tr("\"%1\" already exists in this folder.").arg(name);
    return QString();
}

bool RenameItem(const QString &path, const QString &newName, QString *newPath, QString *error)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString message = CheckNewName(folder, newName, info.fileName());
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    const QString target = joinPath(folder, newName);
    // Renaming to the same name calls nothing and still succeeds, with newPath set.
    if (newName != info.fileName()) {
        const int err = renameItem(path, target, false);
        if (err != 0) {
            // EEXIST can still arrive when another item has taken the name since CheckNewName ran.
            if (error)
                *error = err == EEXIST ? Tr::tr("\"%1\" already exists in this folder.").arg(newName)
                                       : failure(Tr::tr("Could not rename"), path, err);
            return false;
        }
    }
    if (newPath)
        *newPath = target;
    return true;
}

bool MakeFolder(const QString &parent, const QString &name, QString *newPath, QString *error)
{
    const QString message = CheckNewName(parent, name);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    const QString target = joinPath(parent, name);
    // The process umask still trims the 0777 mode.
    if (::mkdir(native(target).constData(), 0777) != 0) {
        if (error)
            *error = failure(Tr::tr("Could not create"), target, errno);
        return false;
    }
    if (newPath)
        *newPath = target;
    return true;
}

QString FreeNameFor(const QString &folder, const QString &name)
{
    // "photo.jpg" -> "photo (2).jpg"; a leading dot is part of the base name.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 so that a leading dot is not an extension. "archive.tar.gz" gives "archive.tar
    // (2).gz", and ".bashrc" gives ".bashrc (2)".
    const bool hasExt = dot > 0;
    const QString base = hasExt ? name.left(dot) : name;
    const QString ext = hasExt ? name.mid(dot) : QString();
    // There is no upper bound: the loop ends at the first number whose name is free.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        if (!lexists(joinPath(folder, candidate)))
            return candidate;
    }
}

TPasteResult PasteFiles(const QStringList &sources, const QString &targetFolder, bool move,
                        const TConflictFn &conflict, const TProgressFn &progress)
{
    TPaster paster(conflict, progress);
    // ENOTDIR only selects the system message for a target that is missing or is not a folder.
    if (!QFileInfo(targetFolder).isDir()) {
        paster.result.ok = false;
        paster.result.error = failure(Tr::tr("Could not open"), targetFolder, ENOTDIR);
        return paster.result;
    }
    qint64 total = 0;
    // Every source is measured before anything is copied, so progress runs against a fixed total.
    for (const QString &s : sources)
        total += paster.measure(s);
    paster.setTotal(total);
    for (const QString &s : sources)
        if (!paster.paste(s, targetFolder, move, true))
            break;
    return paster.result;
}

bool DeleteForGood(const QString &path, QString *error)
{
    QString ignored;
    if (!lexists(path)) {
        (error ? *error : ignored) = failure(Tr::tr("Could not remove"), path, ENOENT);
        return false;
    }
    return RemoveTree(path, error ? error : &ignored);
}
