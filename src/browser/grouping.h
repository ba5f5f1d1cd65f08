#pragma once
// Grouping of the file list: each item falls into a group by the group
// column, and a proxy model puts a header row with the group's caption
// before the items of each group. Folders come first, in a group of their
// own. Group columns: -1 none, 0 name (first letter), 1 size, 2 type,
// 3 date modified, 6 name (first three letters).
#include <QAbstractProxyModel>
#include <QDateTime>
#include <QString>
#include <functional>

enum TGroupColumn { gcNone = -1, gcName = 0, gcSize = 1, gcType = 2, gcModified = 3, gcName3 = 6 };

// What grouping needs to know of an item.
struct TGroupItem {
    QString name;
    QString typeName;  // as the type column shows it
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;
};

// The group of `item`: `caption` is what the header shows (translated) and
// `order` sorts the groups (smaller first).
struct TGroupKey {
    QString caption;
    qint64 order = 0;
};
TGroupKey GroupOf(int groupColumn, const TGroupItem &item, const QDateTime &now);

class TGroupProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum Role { GroupHeaderRole = Qt::UserRole + 100 };
    using TItemFn = std::function<TGroupItem(int sourceRow)>;

    explicit TGroupProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    // How to read a source row, and the group column (gcNone: no headers).
    void setItemFunction(TItemFn fn);
    void setGroupColumn(int column);
    int groupColumn() const { return m_column; }
    // The time "now" for the date groups; invalid: the clock's.
    void setNow(const QDateTime &now);

    bool isGroupHeader(int row) const;
    // Source row of a proxy row; -1 for a header.
    int sourceRow(int row) const;
    int proxyRow(int sourceRow) const;
    QStringList captions() const;
    // Proxy rows of the group headers, top to bottom.
    const QList<int> &headerRows() const { return m_headers; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct TRow {
        int source = -1;  // -1: header
        QString caption;
    };
    void rebuild();
    void resetFromSource();
    void onSourceDataChanged(const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles);
    void onLayoutAboutToChange();
    void onLayoutChanged();

    TItemFn m_item;
    int m_column = gcNone;
    QDateTime m_now;
    QList<TRow> m_rows;
    QList<int> m_toProxy;
    QList<int> m_headers;  // proxy rows of the headers, in order
    QList<QPersistentModelIndex> m_savedSource;
    QModelIndexList m_savedProxy;
};
