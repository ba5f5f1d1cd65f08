/*
 * Runs folder reads, folder checks and volume listings on detached threads and hands each result
 * back through a shared Relay, which posts it to the scanner's own thread as a queued call that
 * emits the matching signal. Every request bumps m_generation and copies it to the relay's atomic
 * `latest`; a result is dropped if a newer request was made before it was posted or before it was
 * delivered. The static readers do the work itself: plain folders through QDirIterator, zip
 * archives and folders inside them through the archive functions, mounted volumes through
 * QStorageInfo, each entry list ordered by SortEntries.
 */
#include "platform/folderscan.h"
#include "platform/archive.h"
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// Shared between the scanner and its worker threads. A worker that finishes
// after the scanner is gone finds `scanner` null and reports nothing; one that
// finishes while it lives posts its result under the lock, and events posted
// to an object are discarded when the object is destroyed.
struct TFolderScanner::Relay {
    // Held while a worker posts and while the destructor clears `scanner`, so a post never reaches
    // a scanner that is being destroyed.
    std::mutex lock;
    TFolderScanner *scanner = nullptr;
    // Number of the newest request, written on the scanner's thread and read by workers without
    // the lock.
    std::atomic<quint64> latest{0};

    void post(quint64 gen, std::function<void(TFolderScanner *)> deliver)
    {
        // Cheap early drop of a result that is already stale, before taking the lock.
        if (gen != latest.load())
            return;
        std::lock_guard<std::mutex> guard(lock);
        if (!scanner)
            return;
        TFolderScanner *s = scanner;
        QMetaObject::invokeMethod(
            s,
            [s, gen, deliver = std::move(deliver)] {
                // Checked again on the scanner's thread: a request made after the post but before
                // delivery still makes this result stale.
                if (gen == s->m_generation)
                    deliver(s);
            },
            Qt::QueuedConnection);
    }
};

namespace {

void RunDetached(std::function<void()> work)
{
    // A thread of its own rather than a pool: a read that hangs on a dead
    // mount must not hold up the reads that come after it.
    std::thread(std::move(work)).detach();
}

bool IsPseudoFileSystem(const QByteArray &type)
{
    // Type names as QStorageInfo::fileSystemType reports them; a volume of any of these types is
    // never offered.
    static const char *const kPseudo[] = {
        "proc",   "sysfs",  "tmpfs",     "devtmpfs", "devpts", "cgroup",   "cgroup2",  "securityfs",
        "pstore", "bpf",    "debugfs",   "tracefs",  "mqueue", "hugetlbfs", "configfs", "fusectl",
        "autofs", "overlay", "squashfs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "ramfs"};
    for (const char *p : kPseudo)
        if (type == p)
            return true;
    return false;
}

}  // namespace

TFolderScanner::TFolderScanner(QObject *parent) : QObject(parent), m_relay(std::make_shared<Relay>())
{
    // Registered so that entry and volume lists can be carried by queued signal connections to
    // objects on other threads.
    qRegisterMetaType<TFolderEntry>();
    qRegisterMetaType<QList<TFolderEntry>>();
    qRegisterMetaType<TVolumeEntry>();
    qRegisterMetaType<QList<TVolumeEntry>>();
    m_relay->scanner = this;
}

TFolderScanner::~TFolderScanner()
{
    // Taking the lock waits out a worker in the middle of post; after this, every later post sees
    // a null scanner and stops.
    std::lock_guard<std::mutex> guard(m_relay->lock);
    m_relay->scanner = nullptr;
}

void TFolderScanner::cancel()
{
    // Makes the number of every running request older than `latest`, so all their results are
    // dropped; the next request takes a still newer number.
    m_relay->latest.store(++m_generation);
}

quint64 TFolderScanner::scan(const QString &folder, int flags)
{
    const quint64 gen = ++m_generation;
    m_relay->latest.store(gen);
    // The worker holds its own reference, so the Relay outlives the scanner for as long as any
    // read still runs.
    auto relay = m_relay;
    RunDetached([relay, gen, folder, flags] {
        QList<TFolderEntry> entries;
        QString error;
        const bool ok = ReadFolder(folder, flags, entries, &error);
        // `entries` is moved into the delivery, which runs later on the scanner's thread and emits
        // from there.
        relay->post(gen, [gen, folder, entries = std::move(entries), ok, error](TFolderScanner *s) {
            emit s->folderScanned(gen, folder, entries, ok, error);
        });
    });
    return gen;
}

quint64 TFolderScanner::checkFolder(const QString &folder)
{
    const quint64 gen = ++m_generation;
    m_relay->latest.store(gen);
    auto relay = m_relay;
    RunDetached([relay, gen, folder] {
        const bool exists = IsBrowsableFolder(folder);
        relay->post(gen, [gen, folder, exists](TFolderScanner *s) { emit s->folderChecked(gen, folder, exists); });
    });
    return gen;
}

quint64 TFolderScanner::listVolumes()
{
    const quint64 gen = ++m_generation;
    m_relay->latest.store(gen);
    auto relay = m_relay;
    RunDetached([relay, gen] {
        QList<TVolumeEntry> volumes = ReadVolumes();
        relay->post(gen, [gen, volumes = std::move(volumes)](TFolderScanner *s) {
            emit s->volumesListed(gen, volumes);
        });
    });
    return gen;
}

namespace {

// Lists one level of an archive; with sfFoldersOnly, members that are not folders are left out.
bool ReadArchiveFolder(const QString &archive, const QString &inner, int flags, QList<TFolderEntry> &entries,
                       QString *error)
{
    QList<TArchiveEntry> members;
    if (!ListArchiveFolder(archive, inner, members, error))
        return false;
    for (const TArchiveEntry &m : std::as_const(members)) {
        if ((flags & sfFoldersOnly) && !m.isDir)
            continue;
        TFolderEntry e;
        e.name = m.name;
        e.isDir = m.isDir;
        e.isHidden = m.name.startsWith(QLatin1Char('.'));
        e.size = m.size;
        e.modified = m.modified;
        entries.append(std::move(e));
    }
    TFolderScanner::SortEntries(entries);
    return true;
}

}  // namespace

bool TFolderScanner::IsBrowsableFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // A real folder answers at once, without touching any archive.
    if (QFileInfo(folder).isDir())
        return true;
    QString archive, inner;
    if (!SplitArchivePath(folder, &archive, &inner))
        return false;
    QList<TArchiveEntry> members;
    // Otherwise the path must split into an archive and a place inside it, and listing that place
    // must succeed.
    return ListArchiveFolder(archive, inner, members);
}

bool TFolderScanner::ReadFolder(const QString &folder, int flags, QList<TFolderEntry> &entries, QString *error)
{
    // Cleared first, so a failed read always leaves the list empty.
    entries.clear();
    // A path that looks as if it leads into an archive but does not split is read as an ordinary
    // folder.
    if (MayBeInsideArchive(folder)) {
        QString archive, inner;
        if (SplitArchivePath(folder, &archive, &inner))
            return ReadArchiveFolder(archive, inner, flags, entries, error);
    }
    const QFileInfo dirInfo(folder);
    // This failure leaves `error` untouched; only archive reads fill it in.
    if (folder.isEmpty() || !dirInfo.isDir() || !dirInfo.isReadable())
        return false;
    // Hidden brings in dot-files and System brings in special entries such as FIFOs, sockets and
    // device files on Unix.
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::Files;
    // The folder tree wants folders, and zip archives, which it shows as folders.
    QDirIterator it(folder, filter);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        TFolderEntry e;
        e.name = fi.fileName();
        e.isLink = fi.isSymLink();
        e.isDir = fi.isDir();
        // Zip archives are entered like folders.
        e.isArchive = !e.isDir && fi.isFile() && e.name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
        // A dangling link is neither a file nor a folder; it is listed as a file.
        if ((flags & sfFoldersOnly) && !e.isDir && !e.isArchive)
            continue;
        e.isHidden = e.name.startsWith(QLatin1Char('.'));
        // Taken before an archive is turned into a folder, so a zip keeps its own size while real
        // folders show 0.
        e.size = e.isDir ? 0 : fi.size();
        if (e.isArchive)
            e.isDir = true;
        e.modified = fi.lastModified();
        entries.append(std::move(e));
    }
    SortEntries(entries);
    return true;
}

void TFolderScanner::SortEntries(QList<TFolderEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const TFolderEntry &a, const TFolderEntry &b) {
        // Folders, archives included, come before everything else; within each group names go by
        // NaturalCompare.
        if (a.isDir != b.isDir)
            return a.isDir;
        return NaturalCompare(a.name, b.name) < 0;
    });
}

int TFolderScanner::NaturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            // Leading zeros do not change the value.
            qsizetype is = i, js = j;
            // Skips leading zeros but keeps the run's last digit, so "000" is compared as "0".
            while (is + 1 < ie && a[is] == QLatin1Char('0'))
                ++is;
            while (js + 1 < je && b[js] == QLatin1Char('0'))
                ++js;
            // Once leading zeros are gone, a longer run is the larger number: "img10" against
            // "img2" compares runs of length 2 and 1, giving 1.
            if (ie - is != je - js)
                return ie - is < je - js ? -1 : 1;
            // Runs of equal length compare digit by digit, which matches their values.
            const int c = QStringView(a).mid(is, ie - is).compare(QStringView(b).mid(js, je - js));
            if (c != 0)
                return c;
            i = ie;
            j = je;
            continue;
        }
        // Other characters compare one at a time with case folded, so "Readme" and "README" tie
        // here.
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // The name that runs out first is a prefix of the other in this order and sorts first: "img"
    // before "img2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Names equal so far, such as "007" and "7" or "A" and "a", are ordered by code point: "007"
    // before "7", "A" before "a".
    return a.compare(b);
}

QList<TVolumeEntry> TFolderScanner::ReadVolumes()
{
    QList<TVolumeEntry> out;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &v : mounted) {
        const QString root = v.rootPath();
        // The root file system is never offered as a separate volume.
        if (root == QLatin1String("/") || IsPseudoFileSystem(v.fileSystemType()))
            continue;
        // The usual mount places for removable media; /run/media/ counts here even though /run/ is
        // excluded in the next test.
        const bool userMount = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
                               || root.startsWith(QLatin1String("/run/media/"));
        // Other mounts of real devices (a second disk on /data) are offered
        // too; system folders such as /boot are not.
        const bool otherDisk = v.device().startsWith("/dev/") && !root.startsWith(QLatin1String("/boot"))
                               && !root.startsWith(QLatin1String("/run/")) && !root.startsWith(QLatin1String("/snap/"))
                               && !root.startsWith(QLatin1String("/var/")) && !root.startsWith(QLatin1String("/usr/"))
                               && !root.startsWith(QLatin1String("/etc/"));
        // An offered volume passes one of the two tests: /dev/sdb1 mounted on /data passes as
        // another disk, one mounted on /boot/efi passes neither.
        if (!userMount && !otherDisk)
            continue;
        TVolumeEntry e;
        e.rootPath = root;
        // Without a name from the system, the last part of the mount path is shown: "stick" for
        // /media/stick.
        e.displayName = v.displayName().isEmpty() ? QFileInfo(root).fileName() : v.displayName();
        out.append(e);
    }
    // Ordered by plain string comparison of the mount paths.
    std::sort(out.begin(), out.end(),
              [](const TVolumeEntry &a, const TVolumeEntry &b) { return a.rootPath < b.rootPath; });
    return out;
}
