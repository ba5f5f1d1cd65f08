/*
 * Reads zip archives through libarchive so they can be browsed and extracted like folders. Each
 * listing, scan or extraction first runs CheckExpansion over the whole archive, then opens a fresh
 * reader and makes one pass over the headers with ForEachMember. Members are filtered through
 * TypeOf and CleanMemberName, so links, devices and unsafe names are skipped everywhere. Splitting
 * a path at its archive works on the text, plus one file check per candidate.
 */
#include "platform/archive.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    // Gives Tr::tr, so every message here is translated under the TArchive context.
    Q_DECLARE_TR_FUNCTIONS(TArchive)
};

// A null `error` is allowed: the message is then dropped and only the return value reports
// failure.
void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The member's path with "." parts and doubled slashes taken out; false for
// a name that is empty, absolute, climbs out with "..", holds a backslash or
// a drive letter: such members are never offered.
bool CleanMemberName(const QString &name, QString *clean)
{
    // Rejected before splitting: for example "C:pics/a.jpg" fails on the colon at index 1, and a
    // NUL anywhere fails too.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    QStringList parts;
    // Empty and "." parts are dropped: "a//./b/" becomes parts a and b and cleans to "a/b".
    for (const QString &p : name.split(QLatin1Char('/'))) {
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        if (p == QLatin1String(".."))
            return false;
        parts << p;
    }
    // A name made only of slashes and dots, such as "./", leaves nothing and is refused.
    if (parts.isEmpty())
        return false;
    *clean = parts.join(QLatin1Char('/'));
    return true;
}

QString EntryName(archive_entry *e)
{
    // The UTF-8 name is preferred, and the local 8-bit name is the fallback; with neither, the
    // empty result is later refused by CleanMemberName.
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char *local = archive_entry_pathname(e))
        return QString::fromLocal8Bit(local);
    return QString();
}

enum class TMemberType { File, Folder, Other };

TMemberType TypeOf(archive_entry *e)
{
    // A hard link carries the type of what it points at; it is a link all the same.
    if (archive_entry_hardlink(e) || archive_entry_symlink(e))
        return TMemberType::Other;
    switch (archive_entry_filetype(e)) {
    case AE_IFREG: return TMemberType::File;
    case AE_IFDIR: return TMemberType::Folder;
    default: return TMemberType::Other;
    }
}

struct TReaderDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
using TReader = std::unique_ptr<archive, TReaderDeleter>;

// Only the zip format is enabled, read in blocks of 64 KB. It returns null with a message when the
// file cannot be opened as a zip.
TReader OpenZip(const QString &path, QString *error)
{
    TReader a(archive_read_new());
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK) {
        SetError(error, Tr::tr("The archive %1 cannot be read: %2")
                            .arg(Shown(path), QString::fromLocal8Bit(archive_error_string(a.get()))));
        return nullptr;
    }
    return a;
}

// One pass over the headers. `visit` returns false to stop early. False with
// a message when the archive is damaged.
template <class Visit>
bool ForEachMember(archive *a, const QString &path, QString *error, Visit visit)
{
    // Warnings count as success and only results below ARCHIVE_WARN end the pass as damage. A
    // visit that returns false also yields true, so a caller that stops on its own error must set
    // that message itself.
    for (;;) {
        archive_entry *e = nullptr;
        const int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF)
            return true;
        if (r < ARCHIVE_WARN) {
            SetError(error, Tr::tr("The archive %1 is damaged: %2")
                                .arg(Shown(path), QString::fromLocal8Bit(archive_error_string(a))));
            return false;
        }
        if (!visit(e))
            return true;
    }
}

// The whole archive: refused when its members add up to more than
// kMaxArchiveExpansion times its size.
bool CheckExpansion(const QString &path, QString *error)
{
    TReader a = OpenZip(path, error);
    if (!a)
        return false;
    // The limit is the file size times kMaxArchiveExpansion: a 1 MB archive may declare at most 20
    // MB of files.
    const qint64 limit = QFileInfo(path).size() * kMaxArchiveExpansion;
    qint64 total = 0;
    if (!ForEachMember(a.get(), path, error, [&](archive_entry *e) {
            // Only the sizes declared in the headers are summed. Unset sizes count as zero and
            // negative ones are clamped to zero, so the real byte count is checked again during
            // extraction.
            if (TypeOf(e) == TMemberType::File && archive_entry_size_is_set(e))
                total += std::max<qint64>(0, archive_entry_size(e));
            // Stops the pass as soon as the total passes the limit; the check after the pass then
            // reports it.
            return total <= limit;
        }))
        return false;
    if (total > limit) {
        SetError(error, Tr::tr("The archive %1 unpacks to more than %2 times its own size and is not opened.")
                            .arg(Shown(path))
                            .arg(kMaxArchiveExpansion));
        return false;
    }
    return true;
}

}  // namespace

bool IsZipArchiveFile(const QString &path)
{
    // The extension is tested first, so most paths need no file-system lookup.
    if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return false;
    const QFileInfo fi(path);
    return fi.isFile();
}

bool MayBeInsideArchive(const QString &path)
{
    return path.contains(QLatin1String(".zip/"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

bool SplitArchivePath(const QString &path, QString *archive, QString *member)
{
    if (!MayBeInsideArchive(path))
        return false;
    // cleanPath collapses doubled slashes and "." parts before the search.
    const QString clean = QDir::cleanPath(path);
    // The first folder of the path, from the top, that is a zip file.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = clean.indexOf(QLatin1String(".zip"), from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const qsizetype end = at + 4;
        // Only ".zip" that ends a path part counts. In "/a/x.zipper/b.zip/c" the first match is
        // skipped, and "/a/x.zipper/b.zip" becomes the candidate.
        if (end == clean.size() || clean.at(end) == QLatin1Char('/')) {
            const QString candidate = clean.left(end);
            if (IsZipArchiveFile(candidate)) {
                if (archive)
                    *archive = candidate;
                if (member)
                    *member = end == clean.size() ? QString() : clean.mid(end + 1);
                return true;
            }
        }
        // A candidate that is not a regular file, such as a folder named "old.zip", does not end
        // the search; it continues after it.
        from = end;
    }
}

bool IsArchiveFolder(const QString &path)
{
    return SplitArchivePath(path, nullptr, nullptr);
}

bool ListArchiveFolder(const QString &path, const QString &folder, QList<TArchiveEntry> &entries,
                       QString *error)
{
    entries.clear();
    if (!CheckExpansion(path, error))
        return false;
    TReader a = OpenZip(path, error);
    if (!a)
        return false;
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    // The archive's top always exists; a named folder must be shown to exist by some member.
    bool folderSeen = folder.isEmpty();
    // Maps each name to its index in `entries`, so a folder named by many members is listed once.
    QHash<QString, qsizetype> byName;
    const bool ok = ForEachMember(a.get(), path, error, [&](archive_entry *e) {
        QString clean;
        const TMemberType type = TypeOf(e);
        if (type == TMemberType::Other || !CleanMemberName(EntryName(e), &clean))
            return true;
        if (!prefix.isEmpty()) {
            // The folder's own entry proves the folder exists even when it has no members.
            if (clean == folder && type == TMemberType::Folder)
                folderSeen = true;
            if (!clean.startsWith(prefix))
                return true;
            folderSeen = true;
            clean = clean.mid(prefix.size());
        }
        // A deeper member adds its first path part as a folder: for folder "day1",
        // "day1/sub/img.jpg" becomes the entry "sub" with isDir set.
        const qsizetype slash = clean.indexOf(QLatin1Char('/'));
        TArchiveEntry entry;
        entry.name = slash < 0 ? clean : clean.left(slash);
        entry.isDir = slash >= 0 || type == TMemberType::Folder;
        if (!entry.isDir) {
            entry.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
        }
        // Only a member lying directly in this folder gives a date; a folder seen only through its
        // members' paths has none.
        if (slash < 0 && archive_entry_mtime_is_set(e))
            entry.modified = QDateTime::fromSecsSinceEpoch(archive_entry_mtime(e));
        // The first sighting fixes the name, type and size; a later one can only supply the date.
        const auto it = byName.constFind(entry.name);
        if (it == byName.constEnd()) {
            byName.insert(entry.name, entries.size());
            entries.append(entry);
        } else if (slash < 0) {
            // The folder's own entry after one of its members: its date counts.
            TArchiveEntry &known = entries[*it];
            if (entry.modified.isValid())
                known.modified = entry.modified;
        }
        return true;
    });
    if (!ok)
        return false;
    if (!folderSeen) {
        SetError(error, Tr::tr("The archive %1 has no folder %2.").arg(Shown(path), folder));
        return false;
    }
    return true;
}

bool ScanArchive(const QString &path, QStringList &paths, const QStringList &extensions, QString *error)
{
    paths.clear();
    if (!CheckExpansion(path, error))
        return false;
    TReader a = OpenZip(path, error);
    if (!a)
        return false;
    const bool ok = ForEachMember(a.get(), path, error, [&](archive_entry *e) {
        QString clean;
        if (TypeOf(e) != TMemberType::File || !CleanMemberName(EntryName(e), &clean))
            return true;
        // The extension is taken from the last part and includes the dot, lower-cased before
        // lookup: "day1/IMG.JPG" gives ".jpg".
        const QString file = clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && extensions.contains(file.mid(dot).toLower()))
            paths << path + QLatin1Char('/') + clean;
        return true;
    });
    // The paths are sorted even when the pass failed, so a damaged archive still leaves the paths
    // found before the damage.
    std::sort(paths.begin(), paths.end(),
              [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
    return ok;
}

bool ExtractArchiveMember(const QString &path, const QString &member, const QString &target, QString *error)
{
    QString wanted;
    // The requested name is cleaned the same way as the headers' names, so "./a//b.jpg" matches
    // the member "a/b.jpg".
    if (!CleanMemberName(member, &wanted)) {
        SetError(error, Tr::tr("%1 is not a safe name within an archive.").arg(member));
        return false;
    }
    if (!CheckExpansion(path, error))
        return false;
    TReader a = OpenZip(path, error);
    if (!a)
        return false;
    const QString shownMember = Shown(path + QLatin1Char('/') + wanted);
    bool found = false, written = false;
    const qint64 archiveLimit = QFileInfo(path).size() * kMaxArchiveExpansion;
    // The bytes actually read are capped, because header sizes may be missing or wrong. A 10 MB
    // archive allows 200 MB, which is less than kMaxMemberBytes.
    const qint64 limit = std::min(kMaxMemberBytes, archiveLimit);
    const bool ok = ForEachMember(a.get(), path, error, [&](archive_entry *e) {
        QString clean;
        if (!CleanMemberName(EntryName(e), &clean) || clean != wanted)
            return true;
        found = true;
        if (TypeOf(e) != TMemberType::File) {
            SetError(error, Tr::tr("%1 is not a picture file (a folder, a link or a device).").arg(shownMember));
            return false;
        }
        // A declared size over the cap is refused before any file is created.
        if (archive_entry_size_is_set(e) && archive_entry_size(e) > kMaxMemberBytes) {
            SetError(error, Tr::tr("%1 is larger than %2 MB and is not extracted.")
                                .arg(shownMember)
                                .arg(kMaxMemberBytes / (1024 * 1024)));
            return false;
        }
        QSaveFile out(target);
        // Without direct-write fallback, the target is only ever replaced whole by commit and is
        // never partly written.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly)) {
            SetError(error, out.errorString());
            return false;
        }
        qint64 total = 0;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                SetError(error, Tr::tr("The archive %1 is damaged: %2")
                                    .arg(Shown(path), QString::fromLocal8Bit(archive_error_string(a.get()))));
                out.cancelWriting();
                return false;
            }
            total += n;
            // The message names whichever limit was passed: the member cap or the archive's
            // expansion limit.
            if (total > limit) {
                SetError(error, total > kMaxMemberBytes
                                    ? Tr::tr("%1 is larger than %2 MB and is not extracted.")
                                          .arg(shownMember)
                                          .arg(kMaxMemberBytes / (1024 * 1024))
                                    : Tr::tr("The archive %1 unpacks to more than %2 times its own size and is "
                                         "not opened.")
                                          .arg(Shown(path))
                                          .arg(kMaxArchiveExpansion));
                out.cancelWriting();
                return false;
            }
            if (out.write(buffer, n) != n) {
                SetError(error, out.errorString());
                out.cancelWriting();
                return false;
            }
        }
        // An empty member is refused, and the temporary file is removed.
        if (total == 0) {
            SetError(error, Tr::tr("%1 is empty.").arg(shownMember));
            out.cancelWriting();
            return false;
        }
        if (!out.commit()) {
            SetError(error, out.errorString());
            return false;
        }
        written = true;
        // Returning false ends the pass after the one matching member; ForEachMember still returns
        // true.
        return false;
    });
    if (!ok)
        return false;
    if (!found)
        SetError(error, Tr::tr("%1 is not in the archive.").arg(shownMember));
    // When the member was found but not written, the visit has already set the message.
    return written;
}
