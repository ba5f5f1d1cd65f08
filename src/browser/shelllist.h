#pragma once
// The file list: one model shown in three views (list, details, thumbnails)
// that share one selection. The views show the model through the grouping
// proxy, so grouped lists have a full-width header row before each group.
//
// Callers speak in the model's rows throughout (SelectedRows, FocusRow,
// activated...); the mapping to the rows on screen, which include the
// headers, stays in here.
#include <QColor>
#include <QElapsedTimer>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

class QDialog;
class QMenu;
class QItemSelectionModel;
class TFileListModel;
class TGroupProxyModel;
class TThumbnailQueue;

// The view styles, numbered as they are stored.
enum TPMViewStyle { pvsIcon = 0, pvsSmallIcon = 1, pvsList = 2, pvsReport = 3, pvsThumb = 4 };

// Draws a group header row: the caption, and a rule from it to the right.
void PaintGroupHeader(QPainter *p, const QStyleOptionViewItem &option, const QString &caption);
// The mark's tick box of a thumbnail cell, in a shade of the band colour.
void PaintMarkBox(QPainter *p, const QRect &box, bool marked, const QColor &band);
// Height of a group header row for a font.
int GroupHeaderHeight(const QFontMetrics &fm);

// Incremental search: letters typed one after the other make one search
// text, until the user pauses for kResetMs.
class TTypeAhead {
public:
    static constexpr int kResetMs = 1500;
    // Moves the view's current item to the next one whose name begins with
    // what was typed so far; a repeated single letter steps through the
    // items that begin with it.
    void Search(QAbstractItemView *view, const QString &typed);

private:
    QString m_text;
    QElapsedTimer m_last;
};

// The list and thumbnail views. A group header takes a line of its own:
// its size hint is the whole width the view lays its rows out in.
class TFileListView : public QListView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget *parent = nullptr);
    int GroupHeaderWidth() const;

    void keyboardSearch(const QString &search) override { m_typeAhead.Search(this, search); }

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    TTypeAhead m_typeAhead;
};

// The details view, with the same incremental search.
class TDetailsView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void keyboardSearch(const QString &search) override { m_typeAhead.Search(this, search); }

private:
    TTypeAhead m_typeAhead;
};

// Paints thumbnail cells: the picture fitted into the cell, the check box in
// the corner, the name below unless captions are hidden; a marked cell is
// filled with the band colour.
class TThumbDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TThumbDelegate(TFileListModel *model, TThumbnailQueue *thumbs, TFileListView *view);
    void SetThumbSize(QSize size, bool hideCaptions);
    QSize CellSize(const QFontMetrics &fm) const;
    // The band colour of marked cells (the colour scheme's); repaints.
    void SetBandColor(const QColor &c);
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
    TFileListView *m_view;
    QSize m_thumb{130, 130};
    bool m_hideCaptions = false;
    // The colour scheme sets its own; this one is told apart from the
    // system's (blue) highlight of the selection.
    QColor m_band{0xF6, 0xDD, 0x8E};
    int m_requestSize = 256;
};

// The one-line list and the details rows: the usual item painting, with
// group headers drawn across. In the list, every cell has the same width.
class TRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `view` null: the details view (cells as wide as their column).
    TRowDelegate(TFileListView *view, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TFileListView *m_view;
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

    // The group column (-1 none, 0 first letter, 1 size, 2 type, 3 date
    // modified, 6 first three letters); anything else ungroups.
    void SetGroupColumn(int column);
    int GroupColumn() const;
    bool Grouped() const { return GroupColumn() >= 0; }
    TGroupProxyModel *Groups() const { return m_groups; }

    QAbstractItemView *CurrentView() const;
    TFileListView *ListView() const { return m_list; }
    QTreeView *DetailsView() const { return m_details; }
    QItemSelectionModel *Selection() const { return m_selection; }
    TThumbDelegate *ThumbDelegate() const { return m_thumbDelegate; }

    // Selected rows of the model, in the model's order.
    QList<int> SelectedRows() const;
    int FocusedRow() const;
    void SelectRows(const QList<int> &rows);  // one selection change
    void FocusRow(int row, bool select);
    // Moves the focus to `row` and leaves the selection as it is.
    void SetCurrentRow(int row);
    // The views' index of a model row (name column); invalid for none.
    QModelIndex ViewIndex(int row) const;
    // The model row of a views' index; -1 for a group header.
    int ModelRow(const QModelIndex &viewIndex) const;

    // The details header's menu: the columns to show, and "More..." for the
    // column-settings dialog.
    QMenu *ColumnMenu();
    // "More...": the dialog over the window, applied to the header on OK.
    void ShowColumnSettings();
    // Runs a dialog modally and returns its result (replaced by tests).
    std::function<int(QDialog *dialog)> runDialog;

signals:
    void activated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    void spanHeaders();

    TFileListModel *m_model;
    TGroupProxyModel *m_groups;
    TFileListView *m_list;
    QTreeView *m_details;
    QItemSelectionModel *m_selection;
    TThumbDelegate *m_thumbDelegate;
    TRowDelegate *m_listDelegate;
    QMenu *m_columnMenu = nullptr;
    TPMViewStyle m_style = pvsThumb;
    QSize m_cell;
};
