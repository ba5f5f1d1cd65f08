#include "browser/shelllist.h"
#include "browser/filelistmodel.h"
#include "browser/thumbqueue.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

TThumbDelegate::TThumbDelegate(TFileListModel *model, TThumbnailQueue *thumbs, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_thumbs(thumbs)
{
}

void TThumbDelegate::SetThumbSize(QSize size, bool hideCaptions)
{
    m_thumb = size;
    m_hideCaptions = hideCaptions;
}

QRect TThumbDelegate::CheckRect(const QRect &cell) const
{
    return QRect(cell.left() + 5, cell.top() + 5, 14, 14);
}

QSize TThumbDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int lines = m_hideCaptions ? 0 : 2 * option.fontMetrics.height();
    return QSize(m_thumb.width() + 12, m_thumb.height() + 12 + lines);
}

void TThumbDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    const QRect cell = option.rect.adjusted(2, 2, -2, -2);
    const bool marked = index.data(TFileListModel::MarkedRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    if (marked)
        p->fillRect(cell, m_band);
    if (selected) {
        QColor hl = option.palette.highlight().color();
        hl.setAlpha(marked ? 110 : 70);
        p->fillRect(cell, hl);
        p->setPen(QPen(option.palette.highlight().color(), 1));
        p->drawRect(cell.adjusted(0, 0, -1, -1));
    } else if (option.state & QStyle::State_MouseOver) {
        p->setPen(QPen(option.palette.mid().color(), 1));
        p->drawRect(cell.adjusted(0, 0, -1, -1));
    }

    const QRect pic(cell.left() + 4, cell.top() + 4, cell.width() - 8, m_thumb.height());
    const QString path = index.data(TFileListModel::PathRole).toString();
    const bool isDir = index.data(TFileListModel::IsFolderRole).toBool();
    const QImage thumb = isDir ? QImage() : m_model->Thumbnail(path);
    if (!thumb.isNull()) {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        QSizeF s = QSizeF(thumb.size()) / dpr;
        if (s.width() > pic.width() || s.height() > pic.height())
            s.scale(pic.size(), Qt::KeepAspectRatio);
        const QRectF r(pic.left() + (pic.width() - s.width()) / 2, pic.top() + (pic.height() - s.height()) / 2,
                       s.width(), s.height());
        p->fillRect(r.translated(2, 2), QColor(0, 0, 0, 40));
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(r, thumb);
    } else {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        const int side = std::min({48, pic.width(), pic.height()});
        icon.paint(p, QRect(pic.center().x() - side / 2, pic.center().y() - side / 2, side, side));
        // Painting is how the list learns which items are on screen: ask for
        // those first.
        if (!isDir && m_thumbs && !path.isEmpty())
            m_thumbs->request(path, m_requestSize);
    }

    QStyleOptionButton box;
    box.rect = CheckRect(cell);
    box.state = QStyle::State_Enabled | (marked ? QStyle::State_On : QStyle::State_Off);
    const QWidget *w = option.widget;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);

    if (!m_hideCaptions) {
        const QRect text(cell.left() + 2, pic.bottom() + 4, cell.width() - 4, cell.bottom() - pic.bottom() - 4);
        p->setPen(option.palette.color(QPalette::Text));
        const QString name = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, text.width());
        p->drawText(text, Qt::AlignHCenter | Qt::AlignTop, name);
    }
    p->restore();
}

bool TThumbDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton
            && CheckRect(option.rect.adjusted(2, 2, -2, -2)).adjusted(-2, -2, 2, 2).contains(me->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease) {
                const bool on = index.data(TFileListModel::MarkedRole).toBool();
                model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            return true;
        }
    }
    return false;
}

TShellList::TShellList(TFileListModel *model, TThumbnailQueue *thumbs, QWidget *parent)
    : QStackedWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("ShellList"));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setModel(model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setMouseTracking(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAttribute(Qt::WA_Hover);

    m_details = new QTreeView(this);
    m_details->setObjectName(QStringLiteral("tvFiles"));
    m_details->setModel(model);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setSortingEnabled(false);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(true);
    m_details->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_details->setColumnWidth(0, 260);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        const bool same = m_model->SortColumn() == col && m_model->SortDir() == TFileListModel::sdAscending;
        m_model->SetSortOrder(col, same ? TFileListModel::sdDescending : TFileListModel::sdAscending);
        m_details->header()->setSortIndicator(col, same ? Qt::DescendingOrder : Qt::AscendingOrder);
    });

    m_selection = m_list->selectionModel();
    m_details->setSelectionModel(m_selection);

    m_thumbDelegate = new TThumbDelegate(model, thumbs, this);
    m_plainDelegate = new QStyledItemDelegate(this);

    addWidget(m_list);
    addWidget(m_details);

    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        v->installEventFilter(this);
        connect(v, &QAbstractItemView::activated, this, [this](const QModelIndex &i) { emit activated(i.row()); });
    }
    SetViewStyle(pvsThumb);
}

bool TShellList::eventFilter(QObject *watched, QEvent *event)
{
    // Space marks or unmarks the focused item (the selection stays).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        const int row = FocusedRow();
        if (row >= 0) {
            m_model->SetMarked(row, !m_model->IsMarked(row));
            return true;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

void TShellList::SetViewStyle(TPMViewStyle style)
{
    if (style != pvsReport && style != pvsList)
        style = pvsThumb;
    m_style = style;
    if (style == pvsReport) {
        setCurrentWidget(m_details);
    } else if (style == pvsList) {
        m_list->setItemDelegate(m_plainDelegate);
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setGridSize(QSize());
        m_list->setSpacing(1);
        setCurrentWidget(m_list);
    } else {
        m_list->setItemDelegate(m_thumbDelegate);
        m_list->setViewMode(QListView::IconMode);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setSpacing(0);
        if (m_cell.isValid())
            m_list->setGridSize(m_cell);
        setCurrentWidget(m_list);
    }
    const QModelIndex cur = m_selection->currentIndex();
    if (cur.isValid())
        CurrentView()->scrollTo(cur);
}

void TShellList::SetThumbnailSize(int width, int height, bool hideCaptions)
{
    // Qt's high-dpi scaling already turns these into device pixels.
    const int lines = hideCaptions ? 0 : 2 * m_list->fontMetrics().height();
    const QSize cell(width + 12, height + 12 + lines);
    if (cell == m_cell)
        return;
    m_cell = cell;
    m_thumbDelegate->SetThumbSize(QSize(width, height), hideCaptions);
    const qreal dpr = devicePixelRatioF();
    const int longer = int(std::max(width, height) * dpr);
    m_thumbDelegate->SetRequestSize(longer <= 128 ? 128 : longer <= 256 ? 256 : 512);
    if (m_style == pvsThumb)
        m_list->setGridSize(m_cell);
    m_list->doItemsLayout();
}

QAbstractItemView *TShellList::CurrentView() const
{
    return m_style == pvsReport ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

QList<int> TShellList::SelectedRows() const
{
    // The list view selects the name column only, the details view whole
    // rows: count each row once.
    QList<int> rows;
    for (const QModelIndex &i : m_selection->selectedIndexes())
        if (i.column() == 0 || !m_selection->isSelected(i.siblingAtColumn(0)))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TShellList::FocusedRow() const
{
    const QModelIndex cur = m_selection->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

void TShellList::SelectRows(const QList<int> &rows)
{
    QItemSelection sel;
    const int last = m_model->columnCount() - 1;
    for (int r : rows)
        sel.select(m_model->index(r, 0), m_model->index(r, last));
    m_selection->select(sel, QItemSelectionModel::ClearAndSelect);
}

void TShellList::FocusRow(int row, bool select)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex i = m_model->index(row, 0);
    m_selection->setCurrentIndex(i, select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                            : QItemSelectionModel::NoUpdate);
    CurrentView()->scrollTo(i);
}
