/*
 * Puts each file item into a group (first letter or first three letters of its name, size class,
 * type name, or age bucket) and shows the groups in a flat proxy model, with a header row carrying
 * the caption before each group's items. rebuild() recomputes the proxy rows (m_rows), the
 * source-to-proxy map (m_toProxy) and the header positions (m_headers) in one pass. Every
 * structural change of the source is wrapped in a full reset of the proxy, so views never see the
 * old mapping mixed with new source rows. Data changes either regroup everything or are forwarded
 * on the mapped rows. Layout changes carry persistent indexes across by way of the source.
 */
#include "browser/grouping.h"
#include <QCoreApplication>
#include <algorithm>
#include <map>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    // Gives Tr::tr the context "TGroupProxyModel", the same context the QT_TRANSLATE_NOOP tables
    // below use, so the captions marked there are looked up under that context at run time.
    Q_DECLARE_TR_FUNCTIONS(TGroupProxyModel)
};

TGroupKey sizeGroup(qint64 size)
{
    // One size class: sizes strictly below `below` bytes fall into it.
    struct Class {
        qint64 below;
        const char *caption;
    };
    // Bounds in rising order; the first bound the size is below wins. For example, 5000 bytes is
    // not below 1 but is below 10240, so it is "Tiny"; 0 bytes (or a negative size) is "Zero".
    static const Class classes[] = {
        {1, QT_TRANSLATE_NOOP("TGroupProxyModel", "Zero")},
        {10 * 1024, QT_TRANSLATE_NOOP("TGroupProxyModel", "Tiny")},
        {100 * 1024, QT_TRANSLATE_NOOP("TGroupProxyModel", "Small")},
        {1024 * 1024, QT_TRANSLATE_NOOP("TGroupProxyModel", "Medium")},
        {16 * 1024 * 1024, QT_TRANSLATE_NOOP("TGroupProxyModel", "Large")},
    };
    // The group order is the table index plus one (1 for "Zero" to 5 for "Large"), so smaller
    // classes sort first.
    for (int i = 0; i < int(std::size(classes)); ++i)
        if (size < classes[i].below)
            return {Tr::tr(classes[i].caption), i + 1};
    // 16 MiB and up; order 6 follows "Large".
    return {Tr::tr("Gigantic"), 6};
}

// Age buckets by elapsed seconds for the first day, then by calendar days and whole calendar
// months; orders run from 1 (newest) to 13, so groups sort from recent to old.
TGroupKey dateGroup(const QDateTime &modified, const QDateTime &now)
{
    // Elapsed time is measured two ways: exact seconds for the hour and day buckets, and calendar
    // days for the week buckets. A file from two hours ago that falls on yesterday's date is still
    // "Last twenty-four hours", because the seconds are checked first.
    const qint64 secs = modified.secsTo(now);
    const qint64 days = modified.date().daysTo(now.date());
    // A modification time later than `now` gives negative seconds and so also lands here.
    if (secs < 3600)
        return {Tr::tr("Last hour"), 1};
    if (secs < 24 * 3600)
        return {Tr::tr("Last twenty-four hours"), 2};
    if (days < 7)
        return {Tr::tr("This week"), 3};
    if (days < 14)
        return {Tr::tr("Two weeks ago"), 4};
    if (days < 21)
        return {Tr::tr("Three weeks ago"), 5};
    // Whole calendar months between the two dates.
    int months = (now.date().year() - modified.date().year()) * 12 + now.date().month() - modified.date().month();
    // A month only counts once its day of the month is reached. From day 31 of one month to day 15
    // two months later the raw difference of 2 drops to 1.
    if (now.date().day() < modified.date().day())
        --months;
    static const char *const monthCaptions[] = {
        QT_TRANSLATE_NOOP("TGroupProxyModel", "A month ago"),
        QT_TRANSLATE_NOOP("TGroupProxyModel", "Two months ago"),
        QT_TRANSLATE_NOOP("TGroupProxyModel", "Three months ago"),
        QT_TRANSLATE_NOOP("TGroupProxyModel", "Four months ago"),
        QT_TRANSLATE_NOOP("TGroupProxyModel", "Five months ago"),
        QT_TRANSLATE_NOOP("TGroupProxyModel", "Six months ago"),
    };
    // Reached with 21 days or more but no whole month yet (for example day 20 to day 12 of the
    // next month: 1 - 1 = 0). Order 6 and the caption match the one-month case, so both land in
    // the same group.
    if (months < 1)
        return {Tr::tr(monthCaptions[0]), 6};
    // Months 1 to 6 give orders 6 to 11, picking captions 0 to 5.
    if (months <= 6)
        return {Tr::tr(monthCaptions[months - 1]), 5 + months};
    // Older than six months: same calendar year gives 12, an earlier year 13.
    if (modified.date().year() == now.date().year())
        return {Tr::tr("Earlier this year"), 12};
    return {Tr::tr("A long time ago"), 13};
}

}  // namespace

// Folders always get order -1, below every other group's order (all 0 or more), so their group
// comes first whatever the column.
TGroupKey GroupOf(int groupColumn, const TGroupItem &item, const QDateTime &now)
{
    if (item.isDir)
        return {Tr::tr("Folders"), -1};
    switch (groupColumn) {
    case gcName:
        // Order 0 for all letters, so the groups sort by caption alone. An empty name gives an
        // empty caption.
        return {item.name.left(1).toUpper(), 0};
    case gcName3:
        return {item.name.left(3).toUpper(), 0};
    case gcSize:
        return sizeGroup(item.size);
    case gcType:
        return {item.typeName, 0};
    case gcModified:
        // An item without a valid date is put with the oldest files, under the same key dateGroup
        // gives them.
        if (!item.modified.isValid())
            return {Tr::tr("A long time ago"), 13};
        return dateGroup(item.modified, now);
    // Unknown columns give one group with an empty caption.
    default:
        return {QString(), 0};
    }
}

TGroupProxyModel::TGroupProxyModel(QObject *parent) : QAbstractProxyModel(parent) {}

// Disconnects from the old source, swaps sources and rebuilds, all inside one reset.
void TGroupProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // Drops every connection from the old source to this proxy, so it can no longer reset or
    // signal through this model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Begun before the base class swaps sources, so that views drop their indexes into the old
    // mapping first.
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Any change of rows or columns regroups: the proxy resets with the
        // source, from before the source changes until after, so that no view
        // asks for a row the source no longer has.
        auto begin = [this] { beginResetModel(); };
        auto end = [this] {
            rebuild();
            endResetModel();
        };
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(source, &QAbstractItemModel::modelReset, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::rowsInserted, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::rowsRemoved, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
        connect(source, &QAbstractItemModel::rowsMoved, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::columnsInserted, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::columnsRemoved, this, end);
        connect(source, &QAbstractItemModel::dataChanged, this, &TGroupProxyModel::onSourceDataChanged);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &TGroupProxyModel::onLayoutAboutToChange);
        connect(source, &QAbstractItemModel::layoutChanged, this, &TGroupProxyModel::onLayoutChanged);
        // Forwarded signal to signal, without remapping sections.
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    // Builds the mapping for the new source (empty when `source` is null) before the reset ends.
    rebuild();
    endResetModel();
}

void TGroupProxyModel::setItemFunction(TItemFn fn)
{
    m_item = std::move(fn);
    resetFromSource();
}

// Only the five known columns group; any other value, -1 included, means no grouping.
void TGroupProxyModel::setGroupColumn(int column)
{
    if (column != gcName && column != gcSize && column != gcType && column != gcModified && column != gcName3)
        column = gcNone;
    // Same column: no reset, so selections and scroll positions survive.
    if (column == m_column)
        return;
    m_column = column;
    resetFromSource();
}

// Always resets, even for an equal time, since the date groups depend on it.
void TGroupProxyModel::setNow(const QDateTime &now)
{
    m_now = now;
    resetFromSource();
}

void TGroupProxyModel::resetFromSource()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

// Recomputes all three lists from the source's top-level rows. It is called only inside a reset or
// between the layout signals, so views never see the lists half built.
void TGroupProxyModel::rebuild()
{
    m_rows.clear();
    m_toProxy.clear();
    m_headers.clear();
    const QAbstractItemModel *src = sourceModel();
    const int n = src ? src->rowCount() : 0;
    // Every source row starts unmapped; each row is given its proxy row below.
    m_toProxy.fill(-1, n);
    // Without a column or an item function: one proxy row per source row, same order, no headers.
    if (m_column == gcNone || !m_item) {
        for (int r = 0; r < n; ++r) {
            m_rows.append({r, QString()});
            m_toProxy[r] = r;
        }
        return;
    }
    // One time for the whole pass, so that items read a moment apart cannot fall on different
    // sides of a bucket edge.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    // Groups in their order, then by caption (as the first item met spells
    // it); items keep the source's order within their group.
    struct TGroup {
        QString caption;
        QList<int> rows;
    };
    // Ordered by (order, caption): folders (-1) first, then by order, then by caption. Rows join
    // their group in rising source order. With source rows apple, Avocado, beta and the folder src
    // grouped by name, the keys are (0,"A") twice, (0,"B") and (-1,"Folders"). m_rows becomes
    // [Folders, src, A, apple, Avocado, B, beta], m_headers [0, 2, 5] and m_toProxy [3, 4, 6, 1].
    std::map<std::pair<qint64, QString>, TGroup> groups;
    for (int r = 0; r < n; ++r) {
        const TGroupKey key = GroupOf(m_column, m_item(r), now);
        TGroup &g = groups[{key.order, key.caption}];
        g.caption = key.caption;
        g.rows.append(r);
    }
    for (const auto &entry : groups) {
        // The header's proxy row is the current length, taken before the header is appended.
        m_headers.append(int(m_rows.size()));
        m_rows.append({-1, entry.second.caption});
        for (const int r : entry.second.rows) {
            m_toProxy[r] = int(m_rows.size());
            m_rows.append({r, QString()});
        }
    }
}

bool TGroupProxyModel::isGroupHeader(int row) const
{
    // Out-of-range rows count as not a header.
    return row >= 0 && row < m_rows.size() && m_rows.at(row).source < 0;
}

int TGroupProxyModel::sourceRow(int row) const
{
    // -1 both for a header row and for a row out of range.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).source : -1;
}

int TGroupProxyModel::proxyRow(int sourceRow) const
{
    return sourceRow >= 0 && sourceRow < m_toProxy.size() ? m_toProxy.at(sourceRow) : -1;
}

QStringList TGroupProxyModel::captions() const
{
    QStringList out;
    for (const TRow &r : m_rows)
        if (r.source < 0)
            out << r.caption;
    return out;
}

QModelIndex TGroupProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // A flat list: anything with a valid parent has no rows. Columns are checked against the
    // source's count.
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TGroupProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TGroupProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TGroupProxyModel::columnCount(const QModelIndex &parent) const
{
    // No columns without a source, so index() then gives nothing.
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex TGroupProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    const int src = sourceRow(proxyIndex.row());
    // Header rows map to no source index.
    return src < 0 ? QModelIndex() : sourceModel()->index(src, proxyIndex.column());
}

QModelIndex TGroupProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int row = proxyRow(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QVariant TGroupProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // A header row answers only the header role and, in column 0, its caption; all its other roles
    // and columns are empty.
    if (isGroupHeader(index.row())) {
        if (role == GroupHeaderRole)
            return true;
        if (role == Qt::DisplayRole && index.column() == 0)
            return m_rows.at(index.row()).caption;
        return QVariant();
    }
    if (role == GroupHeaderRole)
        return false;
    // Items go through the base class, which maps the index to the source.
    return QAbstractProxyModel::data(index, role);
}

QVariant TGroupProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class finds the source column through row 0, which is a
    // header row (or missing) here; columns are the source's one to one.
    if (!sourceModel())
        return QVariant();
    // Columns are the source's one to one, so sections pass through unchanged.
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // Vertical sections are proxy rows: an item shows its source row's header, and a header row
    // shows none.
    const int src = sourceRow(section);
    return src < 0 ? QVariant() : sourceModel()->headerData(src, orientation, role);
}

bool TGroupProxyModel::hasChildren(const QModelIndex &parent) const
{
    // A flat list: only the root has rows. (Mapped through the base class, a
    // header row would ask the source about its root and say yes.)
    return !parent.isValid() && !m_rows.isEmpty();
}

bool TGroupProxyModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the root can fetch more, and only when the source's root can.
    return !parent.isValid() && sourceModel() && sourceModel()->canFetchMore(QModelIndex());
}

Qt::ItemFlags TGroupProxyModel::flags(const QModelIndex &index) const
{
    // A band, not an item: never selected or marked, and disabled so that
    // the views' keys and clicks pass over it.
    if (index.isValid() && isGroupHeader(index.row()))
        return Qt::NoItemFlags;
    return QAbstractProxyModel::flags(index);
}

bool TGroupProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Header rows cannot be edited, since there is no source item to write to.
    if (!index.isValid() || isGroupHeader(index.row()))
        return false;
    return QAbstractProxyModel::setData(index, value, role);
}

// The source sorts; the layout or reset signals that follow make this model regroup.
void TGroupProxyModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

void TGroupProxyModel::onSourceDataChanged(const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles)
{
    if (!tl.isValid() || !br.isValid())
        return;
    // While grouping, a change of what is shown or edited can move the item to another group or
    // change the group order, so the whole mapping is rebuilt. Other roles, or no grouping, keep
    // the mapping.
    if (m_column != gcNone && (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole))) {
        // A name, size or date may have changed the item's group.
        resetFromSource();
        return;
    }
    // One signal over the rows the changed items have now (a batch of marks
    // is one change, not one per item); header rows in between do no harm.
    int first = -1, last = -1;
    // Source rows are mapped one by one, since grouping can scatter a contiguous source range over
    // several groups.
    for (int r = tl.row(); r <= br.row(); ++r) {
        const int p = proxyRow(r);
        if (p < 0)
            continue;
        first = first < 0 ? p : std::min(first, p);
        last = std::max(last, p);
    }
    // Nothing is emitted when no changed row has a proxy row.
    if (first >= 0)
        emit dataChanged(index(first, tl.column()), index(last, br.column()), roles);
}

// Emitted before anything is saved, so that views have written their own persistent indexes by the
// time the list is taken.
void TGroupProxyModel::onLayoutAboutToChange()
{
    emit layoutAboutToBeChanged();
    // Each proxy index is paired with a persistent source index, which the source keeps up to date
    // while it rearranges.
    m_savedProxy = persistentIndexList();
    m_savedSource.clear();
    for (const QModelIndex &p : std::as_const(m_savedProxy))
        m_savedSource << QPersistentModelIndex(mapToSource(p));
}

// Rebuilds first, because mapFromSource reads m_toProxy, which still reflects the old source order
// until then.
void TGroupProxyModel::onLayoutChanged()
{
    rebuild();
    QModelIndexList to;
    for (const QPersistentModelIndex &s : std::as_const(m_savedSource))
        to << mapFromSource(s);
    // Saved indexes of header rows had no source index, so they map to invalid indexes here and
    // are dropped.
    changePersistentIndexList(m_savedProxy, to);
    m_savedProxy.clear();
    m_savedSource.clear();
    emit layoutChanged();
}
