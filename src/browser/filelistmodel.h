#pragma once
// The items of the folder the browser shows, with their marks.
//
// Rows are in list order: folders first, then files, each sorted by the sort
// column. A mark (the check box) and the selection (the views' selection
// model) are separate: the layout takes the marked pictures, the preview and
// the viewer follow the selection.
#include "platform/folderscan.h"
#include <QAbstractTableModel>
#include <QCache>
#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct TFileItem {
    QString name;
    QString path;  // full path, without a trailing '/'
    bool isDir = false;
    bool isLink = false;
    bool isHidden = false;
    qint64 size = 0;
    QDateTime modified;
    bool marked = false;
    // Its group while the list is grouped (set when the list is sorted).
    qint64 groupOrder = 0;
    QString groupCaption;
};

// What the list admits (the filter menu).
struct TFileFilter {
    bool showFolders = true;
    bool showHidden = false;
    bool supportedOnly = true;  // files with a browsable extension only
};

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colName = 0, colSize, colType, colModified, colCount };
    enum Role {
        PathRole = Qt::UserRole + 1,
        IsFolderRole,
        MarkedRole,
        ThumbnailRole,  // QImage; null while none is available
    };
    enum SortDirection { sdNone = 0, sdAscending = 1, sdDescending = 2 };

    explicit TFileListModel(QObject *parent = nullptr);

    // Replaces the items with those of `folder` (entries as read by the
    // folder scanner). Marks are cleared.
    void SetFolder(const QString &folder, const QList<TFolderEntry> &entries);
    void Clear();
    QString Folder() const { return m_folder; }

    void SetFilter(const TFileFilter &filter);
    TFileFilter Filter() const { return m_filter; }
    // Folders stay first whatever the column.
    void SetSortOrder(int column, SortDirection dir);
    int SortColumn() const { return m_sortColumn; }
    SortDirection SortDir() const { return m_sortDir; }
    // Grouped (-1: not), the list's order is by group first, as the views
    // show it, so that "list order" means what the user sees everywhere.
    void SetGroupColumn(int column);
    int GroupColumn() const { return m_groupColumn; }

    int Count() const { return int(m_items.size()); }
    const TFileItem &Item(int row) const { return m_items.at(row); }
    QString PathAt(int row) const { return m_items.at(row).path; }
    // Exact comparison: on this file system "a.jpg" and "A.jpg" are two files.
    int IndexOfPath(const QString &path) const;
    int IndexOfName(const QString &name) const;

    bool IsMarked(int row) const { return m_items.at(row).marked; }
    void SetMarked(int row, bool on);
    // One change signal for the whole batch.
    void SetAllMarked(bool on);
    void SetMarkedRows(const QList<int> &rows, bool on);
    // Each item is marked exactly when its path is in `paths`.
    void SetMarksFromList(const QStringList &paths);
    int MarkedCount() const;
    QStringList MarkedPaths() const;  // list order

    // Thumbnails arrive from the thumbnail workers; the model keeps a bounded
    // number, so memory does not grow with the folder.
    void SetThumbnail(const QString &path, const QImage &image);
    void ClearThumbnails();
    QImage Thumbnail(const QString &path) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Dragged out, items are their files ("text/uri-list"), as file
    // managers take them.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

signals:
    // A user or a command changed marks; `row` -1 means several rows.
    void marksChanged(int row);
    // Items were replaced (a new folder, a filter change).
    void itemsReset();

private:
    // Every check box may have changed: one signal for the whole column.
    void AllMarksChanged();
    bool admits(const TFolderEntry &e) const;
    void rebuild();
    void sortItems();
    void resort();  // sorts again, keeping the views' indexes on their items

    QString m_folder;
    QList<TFolderEntry> m_entries;  // everything read, before the filter
    QList<TFileItem> m_items;
    TFileFilter m_filter;
    int m_sortColumn = colName;
    SortDirection m_sortDir = sdNone;
    int m_groupColumn = -1;
    mutable QCache<QString, QImage> m_thumbs;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    QIcon m_pictureIcon;
};
