/*
 * Holds the filtered, sorted file items of one folder as a four-column table model for the browser
 * views. SetFolder keeps the scanner's raw entries, passes each one through admits into m_items
 * and sorts them; filter changes re-run that path through rebuild, and sort or group changes go
 * through resort. Marks live on the items and are reported through dataChanged plus marksChanged,
 * with one signal per batch. Thumbnails are kept in a cache costed in kilobytes and served through
 * data(), and drags turn rows into file URLs.
 */
#include "browser/filelistmodel.h"
#include "browser/grouping.h"
#include "engine/extensions.h"
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>
#include <QStyle>
#include <algorithm>

namespace {

QString LowerExtension(const QString &name)
{
    // The extension keeps its dot: "a.tar.GZ" gives ".gz", ".bashrc" is all extension, and a name
    // without a dot gives no extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString TypeText(const TFileItem &item)
{
    if (item.isDir)
        return QCoreApplication::translate("TFileListModel", "Folder");
    // Texts are cached per extension for the life of the program, so the MIME lookup runs once per
    // extension and every file sharing it gets the same text.
    static QHash<QString, QString> byExtension;
    const QString ext = LowerExtension(item.name);
    auto it = byExtension.constFind(ext);
    if (it != byExtension.constEnd())
        return *it;
    static const QMimeDatabase db;
    // Matched by name only; the file's contents are not read.
    const QMimeType mime = db.mimeTypeForFile(item.name, QMimeDatabase::MatchExtension);
    QString text;
    // When the MIME database does not know the extension, .kvl gets its own text and other
    // extensions become "<EXT> file", e.g. "scan.xyz" gives "XYZ file". A name ending in a bare
    // dot fails the size check and takes the MIME comment.
    if (mime.isDefault() && ext == QLatin1String(".kvl"))  // ours, known to the desktop once installed
        text = QCoreApplication::translate("TFileListModel", "Sheetcrafter layout project");
    else if (mime.isDefault() && ext.size() > 1)
        text = QCoreApplication::translate("TFileListModel", "%1 file").arg(ext.mid(1).toUpper());
    else
        text = mime.comment();
    byExtension.insert(ext, text);
    return text;
}

QString SizeText(qint64 bytes)
{
    // Powers of 1024 with one decimal, in the user's locale: 1536 bytes shows as 1.5 kilobytes.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace

TFileListModel::TFileListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // SetThumbnail costs each image in kilobytes, so this bounds the cache near 96 MB.
    m_thumbs.setMaxCost(96 * 1024);  // kilobytes
    // Style icons need a widget application; under a plain core application they stay null, and so
    // does the picture icon's fallback.
    if (QApplication::instance() && qobject_cast<QApplication *>(QApplication::instance())) {
        m_folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        m_fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    m_pictureIcon = QIcon::fromTheme(QStringLiteral("image-x-generic"), m_fileIcon);
}

void TFileListModel::SetFolder(const QString &folder, const QList<TFolderEntry> &entries)
{
    // m_entries keeps the unfiltered list so that rebuild can filter again without a new scan.
    beginResetModel();
    m_folder = folder;
    m_entries = entries;
    m_items.clear();
    // Thumbnails belong to the old folder's paths, so they are dropped; new items start unmarked.
    m_thumbs.clear();
    for (const TFolderEntry &e : m_entries) {
        if (!admits(e))
            continue;
        TFileItem item;
        item.name = e.name;
        item.path = QDir(folder).filePath(e.name);
        item.isDir = e.isDir;
        item.isLink = e.isLink;
        item.isHidden = e.isHidden;
        item.size = e.size;
        item.modified = e.modified;
        m_items.append(std::move(item));
    }
    sortItems();
    endResetModel();
    // Emitted after endResetModel, so listeners already see the new rows.
    emit itemsReset();
}

void TFileListModel::Clear()
{
    // No folder and no entries leave zero rows, and itemsReset is still emitted.
    SetFolder(QString(), {});
}

bool TFileListModel::admits(const TFolderEntry &e) const
{
    // Hidden entries are excluded first, folders included; folders then depend only on
    // showFolders, and the extension filter applies to files alone.
    if (e.isHidden && !m_filter.showHidden)
        return false;
    if (e.isDir)
        return m_filter.showFolders;
    if (m_filter.supportedOnly)
        return BrowsableExtensions().contains(LowerExtension(e.name));
    return true;
}

void TFileListModel::rebuild()
{
    // SetFolder clears every mark, so marks are saved by path and put back on the items that pass
    // the new filter.
    QSet<QString> marked;
    for (const TFileItem &i : std::as_const(m_items))
        if (i.marked)
            marked.insert(i.path);
    // Copies, because SetFolder assigns m_folder and m_entries from its arguments.
    const QString folder = m_folder;
    const QList<TFolderEntry> entries = m_entries;
    SetFolder(folder, entries);
    if (!marked.isEmpty()) {
        for (TFileItem &i : m_items)
            i.marked = marked.contains(i.path);
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole, MarkedRole});
    }
}

void TFileListModel::SetFilter(const TFileFilter &filter)
{
    m_filter = filter;
    rebuild();
}

void TFileListModel::SetSortOrder(int column, SortDirection dir)
{
    // Out-of-range columns are clamped, e.g. 7 becomes colModified.
    m_sortColumn = std::clamp(column, 0, int(colCount) - 1);
    m_sortDir = dir;
    resort();
}

void TFileListModel::SetGroupColumn(int column)
{
    // The same column returns early, so no layout change is emitted.
    if (column == m_groupColumn)
        return;
    m_groupColumn = column;
    resort();
}

void TFileListModel::resort()
{
    emit layoutAboutToBeChanged();
    // Rows move during sorting, so persistent indexes (the views' selections and current items)
    // are remembered by path; afterwards each points at its item's new row in the same column, or
    // becomes invalid if the path is gone.
    const QModelIndexList before = persistentIndexList();
    QList<QString> paths;
    for (const QModelIndex &i : before)
        paths.append(i.isValid() ? m_items.at(i.row()).path : QString());
    sortItems();
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k) {
        const int row = paths[k].isEmpty() ? -1 : IndexOfPath(paths[k]);
        after.append(row < 0 ? QModelIndex() : index(row, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TFileListModel::sort(int column, Qt::SortOrder order)
{
    // Header clicks arrive here and always give a direction, never sdNone.
    SetSortOrder(column, order == Qt::AscendingOrder ? sdAscending : sdDescending);
}

void TFileListModel::sortItems()
{
    // Group keys are computed before sorting, all against one current time, so date groups agree
    // across items.
    if (m_groupColumn != gcNone) {
        // Groups first, in the order the list shows them; the sort below is
        // stable, so it only orders the items within each group.
        const QDateTime now = QDateTime::currentDateTime();
        for (TFileItem &item : m_items) {
            const TGroupKey key = GroupOf(m_groupColumn, {item.name, TypeText(item), item.isDir, item.size, item.modified}, now);
            item.groupOrder = key.order;
            item.groupCaption = key.caption;
        }
    }
    const bool grouped = m_groupColumn != gcNone;
    const bool descending = m_sortDir == sdDescending;
    // With no direction the list is ordered by name, ascending.
    const int column = m_sortDir == sdNone ? int(colName) : m_sortColumn;
    auto byName = [&](const TFileItem &a, const TFileItem &b) {
        return TFolderScanner::NaturalCompare(a.name, b.name) < 0;
    };
    std::stable_sort(m_items.begin(), m_items.end(), [&](const TFileItem &a, const TFileItem &b) {
        if (a.isDir != b.isDir)
            return a.isDir;  // folders first in either direction
        // Grouped, items compare by group order and then caption before the sort column; the
        // direction does not reverse the groups.
        if (grouped && (a.groupOrder != b.groupOrder || a.groupCaption != b.groupCaption))
            return std::pair(a.groupOrder, a.groupCaption) < std::pair(b.groupOrder, b.groupCaption);
        // Descending swaps the operands, so the name tie-break below is reversed too: sizes 10 and
        // 20 put 20 first, and equal sizes order names backwards.
        const TFileItem &x = descending ? b : a;
        const TFileItem &y = descending ? a : b;
        switch (column) {
        case colSize:
            if (x.size != y.size)
                return x.size < y.size;
            break;
        case colType: {
            // The Type column sorts by lowercase extension, not by the displayed type text.
            const int c = LowerExtension(x.name).compare(LowerExtension(y.name));
            if (c != 0)
                return c < 0;
            break;
        }
        case colModified:
            if (x.modified != y.modified)
                return x.modified < y.modified;
            break;
        default:
            break;
        }
        // The Name column, and ties on the other columns, use the scanner's name comparison.
        return byName(x, y);
    });
}

int TFileListModel::IndexOfPath(const QString &path) const
{
    // Linear scan with an exact, case-sensitive match; -1 when absent.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].path == path)
            return i;
    return -1;
}

int TFileListModel::IndexOfName(const QString &name) const
{
    // The first item with that name, or -1.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return i;
    return -1;
}

void TFileListModel::SetMarked(int row, bool on)
{
    // Out-of-range rows and unchanged marks emit nothing.
    if (row < 0 || row >= m_items.size() || m_items[row].marked == on)
        return;
    m_items[row].marked = on;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole, MarkedRole});
    emit marksChanged(row);
}

void TFileListModel::AllMarksChanged()
{
    // Covers the name cell of every row; marksChanged(-1) tells listeners to read all marks again.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole, MarkedRole});
    emit marksChanged(-1);
}

void TFileListModel::SetAllMarked(bool on)
{
    bool changed = false;
    for (TFileItem &i : m_items) {
        // Signals only when at least one item actually flipped.
        changed |= i.marked != on;
        i.marked = on;
    }
    if (changed)
        AllMarksChanged();
}

void TFileListModel::SetMarkedRows(const QList<int> &rows, bool on)
{
    bool changed = false;
    for (int r : rows) {
        // Invalid rows are skipped, and a duplicate row finds its mark already set.
        if (r < 0 || r >= m_items.size() || m_items[r].marked == on)
            continue;
        m_items[r].marked = on;
        changed = true;
    }
    if (changed)
        AllMarksChanged();
}

void TFileListModel::SetMarksFromList(const QStringList &paths)
{
    // Paths not in the list are ignored; an empty list unmarks everything.
    const QSet<QString> set(paths.begin(), paths.end());
    bool changed = false;
    for (TFileItem &i : m_items) {
        const bool on = set.contains(i.path);
        changed |= i.marked != on;
        i.marked = on;
    }
    if (changed)
        AllMarksChanged();
}

int TFileListModel::MarkedCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const TFileItem &i) { return i.marked; }));
}

QStringList TFileListModel::MarkedPaths() const
{
    // In the current sorted order.
    QStringList out;
    for (const TFileItem &i : m_items)
        if (i.marked)
            out.append(i.path);
    return out;
}

void TFileListModel::SetThumbnail(const QString &path, const QImage &image)
{
    const int row = IndexOfPath(path);
    // Thumbnails for paths no longer listed (e.g. after a folder change) and null images are
    // dropped.
    if (row < 0 || image.isNull())
        return;
    // Cost in kilobytes, at least 1: a 256×256 32-bit image is 262144 bytes, cost 256. The cache
    // owns the copy and may evict older entries to stay within its bound.
    m_thumbs.insert(path, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::DecorationRole, ThumbnailRole});
}

void TFileListModel::ClearThumbnails()
{
    m_thumbs.clear();
    // Views query the decoration of every row's name cell again.
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole, ThumbnailRole});
}

QImage TFileListModel::Thumbnail(const QString &path) const
{
    // A null result means the image never arrived or was evicted.
    const QImage *img = m_thumbs.object(path);
    return img ? *img : QImage();
}

int TFileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_items.size());
}

int TFileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colCount);
}

QVariant TFileListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end can come from stale indexes.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const TFileItem &item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case colName:
            return item.name;
        case colSize:
            return item.isDir ? QString() : SizeText(item.size);
        case colType:
            return TypeText(item);
        case colModified:
            return QLocale().toString(item.modified, QLocale::ShortFormat);
        }
        return {};
    case Qt::ToolTipRole:
        return item.path;
    case Qt::DecorationRole:
        if (index.column() != colName)
            return {};
        if (item.isDir)
            return m_folderIcon;
        return IsPictureFile(item.name) ? m_pictureIcon : m_fileIcon;
    case Qt::CheckStateRole:
        if (index.column() != colName)
            return {};
        return item.marked ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (index.column() == colSize)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case PathRole:
        return item.path;
    case IsFolderRole:
        return item.isDir;
    case MarkedRole:
        return item.marked;
    case ThumbnailRole:
        return Thumbnail(item.path);
    }
    return {};
}

bool TFileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked unmarks; true is returned even when the mark was already as
    // asked.
    SetMarked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every column can start a drag; only the name column has the check box.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    if (index.column() == colName)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QStringList TFileListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *TFileListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    // A row selection gives one index per column, so each row is taken once, in the order of the
    // indexes; null is returned when no valid row remains.
    QSet<int> rows;
    for (const QModelIndex &i : indexes)
        if (i.isValid() && i.row() < m_items.size() && !rows.contains(i.row())) {
            rows.insert(i.row());
            urls << QUrl::fromLocalFile(m_items.at(i.row()).path);
        }
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colName:
        return tr("Name");
    case colSize:
        return tr("Size");
    case colType:
        return tr("Type");
    case colModified:
        return tr("Modified");
    }
    return {};
}
