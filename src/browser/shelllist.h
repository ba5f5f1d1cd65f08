#pragma once
// The file list: one model shown in three views (list, details, thumbnails)
// that share one selection.
#include <QColor>
#include <QStackedWidget>
#include <QStyledItemDelegate>

class QListView;
class QTreeView;
class QItemSelectionModel;
class TFileListModel;
class TThumbnailQueue;

// The view styles, numbered as they are stored.
enum TPMViewStyle { pvsIcon = 0, pvsSmallIcon = 1, pvsList = 2, pvsReport = 3, pvsThumb = 4 };

// Paints thumbnail cells: the picture fitted into the cell, the check box in
// the corner, the name below unless captions are hidden; a marked cell is
// filled with the band colour.
class TThumbDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TThumbDelegate(TFileListModel *model, TThumbnailQueue *thumbs, QObject *parent);
    void SetThumbSize(QSize size, bool hideCaptions);
    void SetBandColor(const QColor &c) { m_band = c; }
    QColor BandColor() const { return m_band; }
    // The size of the thumbnails asked from the workers (device pixels).
    int RequestSize() const { return m_requestSize; }
    void SetRequestSize(int px) { m_requestSize = px; }
    QRect CheckRect(const QRect &cell) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    TFileListModel *m_model;
    TThumbnailQueue *m_thumbs;
    QSize m_thumb{130, 130};
    bool m_hideCaptions = false;
    QColor m_band{0xB4, 0xCD, 0xE6};
    int m_requestSize = 256;
};

class TShellList : public QStackedWidget {
    Q_OBJECT
public:
    TShellList(TFileListModel *model, TThumbnailQueue *thumbs, QWidget *parent = nullptr);

    void SetViewStyle(TPMViewStyle style);
    TPMViewStyle ViewStyle() const { return m_style; }
    // Thumbnail cell: `thumb` is the picture area; captions add two lines.
    void SetThumbnailSize(int width, int height, bool hideCaptions);
    QSize CellSize() const { return m_cell; }

    QAbstractItemView *CurrentView() const;
    QListView *ListView() const { return m_list; }
    QTreeView *DetailsView() const { return m_details; }
    QItemSelectionModel *Selection() const { return m_selection; }
    TThumbDelegate *ThumbDelegate() const { return m_thumbDelegate; }

    // Selected rows in list order.
    QList<int> SelectedRows() const;
    int FocusedRow() const;
    void SelectRows(const QList<int> &rows);  // one selection change
    void FocusRow(int row, bool select);

signals:
    void activated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFileListModel *m_model;
    QListView *m_list;
    QTreeView *m_details;
    QItemSelectionModel *m_selection;
    TThumbDelegate *m_thumbDelegate;
    QStyledItemDelegate *m_plainDelegate;
    TPMViewStyle m_style = pvsThumb;
    QSize m_cell;
};
