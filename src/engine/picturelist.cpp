#include "engine/picturelist.h"
#include "platform/rawnames.h"
#include "engine/cellcache.h"
#include "platform/fileinfo.h"
#include "platform/photometa.h"
#include "platform/picturedecode.h"
#include "platform/sourceresolve.h"
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

qint32 ColorsForBits(int bits)
{
    if (bits <= 0)
        return bits == 0 ? 1 : 0;
    if (bits >= 31)
        return std::numeric_limits<qint32>::max();
    return qint32(1) << bits;
}

PPictureRec TPictureRecList::Add(const QString &F, bool filesys)
{
    auto rec = std::make_unique<TPictureRec>();
    rec->sourcefilepath = F;
    rec->filename = F;
    if (!filesys && !F.isEmpty()) {
        // When no local copy can be had the record keeps the source path: it
        // stays a picture that cannot be drawn, not a blank cell.
        const QString local = ResolvePathToLocalFile(F);
        if (!local.isEmpty())
            rec->filename = local;
    }
    if (!F.isEmpty()) {
        ReadFileTimes(rec->filename, rec->filemodified, rec->filecreated, rec->filesize);
        const TPictureParams p = ReadPictureParams(rec->filename);
        if (p.ok) {
            rec->width = p.width;
            rec->height = p.height;
            rec->bits = p.bitsPerSample * p.samplesPerPixel;
            rec->colors = ColorsForBits(rec->bits);
        }
        const TPhotoMeta meta = ReadPhotoMeta(rec->filename);
        rec->ptime = meta.taken;
        rec->pcamera = meta.camera;
        rec->plens = meta.lens;
        rec->pfnumber = meta.aperture;
        rec->pshutter = meta.shutter;
        rec->piso = meta.iso;
        rec->pzoom = meta.focal;
        rec->ptitle = meta.title;
        rec->pdescription = meta.description;
        rec->pkeywords = meta.keywords;
    }
    PPictureRec raw = rec.get();
    m_items.push_back(std::move(rec));
    return raw;
}

void TPictureRecList::Insert(int Index, PPictureRec item)
{
    if (!item)
        return;
    // A record the list already owns would be freed twice.
    if (IndexOf(item) >= 0)
        throw std::invalid_argument("Record is already in the picture list");
    // A wrong position is the caller's mistake; placing the record at an
    // end instead would quietly change the page order.
    if (Index < 0 || Index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    m_items.insert(m_items.begin() + Index, std::unique_ptr<TPictureRec>(item));
}

void TPictureRecList::TakeAll(TPictureRecList &from)
{
    if (&from == this)
        return;
    m_items.reserve(m_items.size() + from.m_items.size());
    for (auto &item : from.m_items)
        m_items.push_back(std::move(item));
    from.m_items.clear();
}

void TPictureRecList::Delete(int Index, TScreenCellList *cachelist)
{
    PPictureRec rec = Items(Index);
    if (cachelist)
        cachelist->DeleteFirstFor(rec);
    m_items.erase(m_items.begin() + Index);
}

void TPictureRecList::Remove(PPictureRec item, TScreenCellList *cachelist)
{
    const int i = IndexOf(item);
    if (i >= 0)
        Delete(i, cachelist);
}

PPictureRec TPictureRecList::Extract(int Index)
{
    Items(Index);  // range check
    PPictureRec rec = m_items[size_t(Index)].release();
    m_items.erase(m_items.begin() + Index);
    return rec;
}

void TPictureRecList::Move(int from, int to)
{
    // Both positions are checked before the record leaves the list, so a
    // failed move loses nothing.
    Items(from);
    Items(to);
    if (from == to)
        return;
    PPictureRec rec = Extract(from);
    Insert(to, rec);
}

int TPictureRecList::IndexOf(const TPictureRec *Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].get() == Item)
            return i;
    return -1;
}

int TPictureRecList::IndexOfFile(const QString &F) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)]->filename == F)
            return i;
    return -1;
}

int TPictureRecList::FirstIndexOfPath(const QString &F) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString &name = m_items[size_t(i)]->filename;
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0 && QStringView(name).left(slash + 1) == F)
            return i;
    }
    return -1;
}

void TPictureRecList::Clear()
{
    m_items.clear();
}

PPictureRec TPictureRecList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return m_items[size_t(Index)].get();
}

void TPictureRecList::SetItem(int Index, PPictureRec item)
{
    if (Items(Index) == item)
        return;  // resetting to the same record would free it
    // Every reader of the list takes its entries to be records.
    if (!item)
        throw std::invalid_argument("No record to put into the picture list");
    if (IndexOf(item) >= 0)
        throw std::invalid_argument("Record is already in the picture list");
    m_items[size_t(Index)].reset(item);
}

int TPictureRecList::PictureCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const auto &r) { return !r->filename.isEmpty(); }));
}

namespace {

// False once the scan was told to stop.
bool ScanOne(const QString &folder, QStringList &list, const QStringList &extensions,
             bool recurse, const QCollator &collator, const std::function<bool()> &stopped)
{
    auto stop = [&stopped] { return stopped && stopped(); };
    // Read entry by entry, so that a folder of many thousand files can be
    // given up part way.
    QFileInfoList entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
    while (it.hasNext()) {
        if (stop())
            return false;
        it.next();
        entries.append(it.fileInfo());
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        const int c = collator.compare(a.fileName(), b.fileName());
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo &fi : std::as_const(entries)) {
        if (stop())
            return false;
        const QString name = fi.fileName();
        if (fi.isDir()) {
            // Links to folders are not followed: they can form loops.
            if (recurse && !fi.isSymLink() && !name.startsWith(QLatin1Char('.')) &&
                !ScanOne(fi.absoluteFilePath(), list, extensions, recurse, collator, stopped))
                return false;
            continue;
        }
        // Only regular files (or links to them): a named pipe or a device
        // with a picture extension would block or mislead the reader, and a
        // dangling link has nothing to read.
        if (!fi.isFile())
            continue;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        if (extensions.contains(name.mid(dot).toLower()))
            list.append(folder + QLatin1Char('/') + name);
    }
    if (stop())
        return false;
    // Names that are not text in the locale's encoding do not come through
    // QDir; they are listed by their bytes and reached through links.
    for (const QString &file : NonTextFilesIn(folder, stop)) {
        const QString name = QFileInfo(file).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && extensions.contains(name.mid(dot).toLower()))
            list.append(file);
    }
    return !stop();
}

}  // namespace

int ScanFolder(const QString &folder, QStringList &list, const QStringList &extensions,
               bool archiveOnly, bool recurse, const std::function<bool()> &stopped)
{
    Q_UNUSED(archiveOnly);  // no archive attribute here: nothing is skipped
    list.clear();
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return 0;
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (f == QLatin1String("/") || !QFileInfo(f).isDir())
        return 0;
    // The list holds full paths, also when the folder was given relatively
    // (a command-line argument).
    if (QDir::isRelativePath(f))
        f = QDir::cleanPath(QDir::current().absoluteFilePath(f));
    QCollator collator(QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    ScanOne(f, list, extensions, recurse, collator, stopped);
    return 0;
}

QStringList BuildListFromFolder(const QString &folder, TPictureRecList &pictures,
                                const QStringList &extensions)
{
    QStringList files;
    ScanFolder(folder, files, extensions, false, true);
    for (const QString &f : files)
        pictures.Add(f, true);
    return files;
}
