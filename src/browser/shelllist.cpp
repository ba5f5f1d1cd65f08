/*
 * Shows one file model in a stacked widget that holds a list view, used both for one-line rows and
 * for thumbnails, and a tree view for details. Both views read a grouping proxy over the model and
 * share one selection model, so switching styles keeps the selection and focus. Public methods
 * take model rows; ViewIndex and ModelRow convert them to and from proxy rows, which include group
 * headers. Delegates paint thumbnail cells and one-line rows and draw headers across a whole line.
 * applyLayout is re-run whenever the view style, the thumbnail cell size or the grouping changes.
 */
#include "browser/shelllist.h"
#include "browser/colorschemes.h"
#include "browser/columnsettings.h"
#include "browser/filelistmodel.h"
#include "browser/grouping.h"
#include "browser/thumbqueue.h"
#include "controls/modaldimmed.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Reads the proxy's GroupHeaderRole; an index without that data converts to false and counts as an
// item.
bool IsGroupHeader(const QModelIndex &index)
{
    return index.data(TGroupProxyModel::GroupHeaderRole).toBool();
}

// Cells of the one-line list, at 96 dpi (Qt scales them on other screens).
constexpr int kListCellWidth = 209;
// Used as the minimum row height in TRowDelegate::sizeHint, while kListCellWidth gives every
// one-line list cell the same width so the columns line up.
constexpr int kListCellHeight = 18;

}  // namespace

// Saves and restores the painter's state, so the caller's pen and font are unchanged afterwards.
void PaintGroupHeader(QPainter *p, const QStyleOptionViewItem &option, const QString &caption)
{
    p->save();
    const TListColors &colors = ListColors();
    QFont font = option.font;
    font.setBold(true);
    const QFontMetrics fm(font);
    // The scheme's band, fading into the list's background to the right.
    const QRect band = option.rect.adjusted(2, 1, -2, -1);
    QLinearGradient g(band.left(), 0, band.right(), 0);
    g.setColorAt(0, colors.band);
    g.setColorAt(1, colors.background);
    p->fillRect(band, g);
    // The caption sits 6 pixels in from each side and is elided 40 pixels short of that; a
    // 300-pixel row leaves 288 pixels and at most 248 for the text.
    const QRect r = option.rect.adjusted(6, 0, -6, 0);
    const QString text = fm.elidedText(caption, Qt::ElideRight, std::max(0, r.width() - 40));
    p->setFont(font);
    p->setPen(colors.text);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    p->restore();
}

int GroupHeaderHeight(const QFontMetrics &fm)
{
    // The text is centred vertically, so this leaves about 7 pixels above and below it: a 16-pixel
    // font gives a 30-pixel header row.
    return fm.height() + 14;
}

void TTypeAhead::Search(QAbstractItemView *view, const QString &typed)
{
    // Empty input or a view with no model does nothing and leaves the typed text untouched.
    if (typed.isEmpty() || !view->model())
        return;
    // The timer is invalid before the first key, and a pause longer than kResetMs starts a new
    // search text.
    if (!m_last.isValid() || m_last.elapsed() > kResetMs)
        m_text.clear();
    m_last.start();
    m_text += typed;
    // "b", "bb", "bbb": each press of the same letter goes on to the next
    // item that begins with it.
    const bool oneLetter = m_text.count(m_text.front()) == m_text.size();
    const QString text = oneLetter ? QString(m_text.front()) : m_text;
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount(view->rootIndex());
    const QModelIndex current = view->currentIndex();
    // A repeated letter starts one row past the current item so that it steps on. A longer text
    // starts at the current item itself, so typing "b" then "e" keeps the current item if it
    // already begins with "be".
    int start = current.isValid() ? current.row() : 0;
    if (oneLetter && current.isValid())
        ++start;
    // Visits each row under the root once, wrapping past the end. With zero rows the loop never
    // runs, so the modulo below never divides by zero.
    for (int k = 0; k < rows; ++k) {
        // Only column 0 is matched, which is the name in both views.
        const QModelIndex i = model->index((start + k) % rows, 0, view->rootIndex());
        if (IsGroupHeader(i) || !(i.flags() & Qt::ItemIsEnabled))
            continue;
        // The match ignores case, and the search stops at the first hit; with no hit the current
        // item stays where it is.
        if (i.data().toString().startsWith(text, Qt::CaseInsensitive)) {
            // Rows makes the details view select the whole line, not just the name cell.
            view->selectionModel()->setCurrentIndex(
                i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(i);
            return;
        }
    }
}

TFileListView::TFileListView(QWidget *parent) : QListView(parent) {}

int TFileListView::GroupHeaderWidth() const
{
    // The width the view lays rows out in: it keeps room for the vertical
    // scroll bar whether shown or not. A header fills it, less the spacing
    // before and after, so it never shares its line and never wraps alone.
    int w = maximumViewportSize().width();
    // The scroll bar's extent is subtracted only under the as-needed policy. For example, an
    // 800-pixel viewport with a 17-pixel bar and spacing 1 gives 800 - 17 - 2 - 1 = 780.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // The floor of 1 keeps a tiny or hidden view from giving a zero or negative width.
    return std::max(1, w - 2 * spacing() - 1);
}

QModelIndex TFileListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home, Page Up and Page Down may end on a header, which the view then
    // refuses as disabled and the focus stays put; the header's first item is
    // meant (every header has one after it).
    QModelIndex next = QListView::moveCursor(cursorAction, modifiers);
    // Only one row further is taken, so the result is the item right after the header.
    if (next.isValid() && IsGroupHeader(next))
        next = next.siblingAtRow(next.row() + 1);
    return next;
}

// The delegate is parented to the view, so it is deleted with the view even while another delegate
// is installed.
TThumbDelegate::TThumbDelegate(TFileListModel *model, TThumbnailQueue *thumbs, TFileListView *view)
    : QStyledItemDelegate(view), m_model(model), m_thumbs(thumbs), m_view(view)
{
}

void TThumbDelegate::SetBandColor(const QColor &c)
{
    // An invalid colour or the colour already in use is ignored, so the viewport is repainted only
    // on a real change.
    if (c == m_band || !c.isValid())
        return;
    m_band = c;
    m_view->viewport()->update();
}

void TThumbDelegate::SetThumbSize(QSize size, bool hideCaptions)
{
    // Nothing is repainted or laid out here; SetThumbnailSize recomputes the cell and applies the
    // layout.
    m_thumb = size;
    m_hideCaptions = hideCaptions;
}

QRect TThumbDelegate::CheckRect(const QRect &cell) const
{
    // An 18-pixel square 5 pixels in from the cell's top-left corner. editorEvent tests the same
    // square grown by 2 pixels on each side.
    return QRect(cell.left() + 5, cell.top() + 5, 18, 18);
}

// The box colour comes from the band: a light band (HSL lightness above 128) is darkened, and a
// dark one is lightened. The default band F6DD8E has lightness (246 + 142) / 2 = 194, so its mark
// is a dark shade of it.
void PaintMarkBox(QPainter *p, const QRect &box, bool marked, const QColor &band)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased outline on whole pixels instead of
    // blurring it over two.
    const QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    // An open box on every cell, so that the place to click is plain; a
    // mark fills it dark with a white tick that shows on any picture.
    const QColor ink = band.lightness() > 128 ? band.darker(260) : band.lighter(160);
    // An unmarked box is a near-opaque white with a grey outline; a marked one is filled and
    // outlined in the band's shade.
    p->setPen(QPen(marked ? ink : QColor(0x60, 0x60, 0x60), 1));
    p->setBrush(marked ? ink : QColor(255, 255, 255, 230));
    p->drawRoundedRect(r, 3, 3);
    if (marked) {
        QPainterPath tick;
        // The tick's three points are fractions of the box, so it scales with it.
        tick.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
        tick.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.30);
        // The tick in whichever of black and white stands out on the box.
        const QColor tickInk = ink.lightness() > 140 ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white);
        // The stroke is an eighth of the box width but at least 2 pixels: an 18-pixel box (17
        // after the inset) gets 2.125.
        p->setPen(QPen(tickInk, std::max(2.0, r.width() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
    }
    p->restore();
}

// The thumbnail area plus 12 pixels each way, plus two text lines unless captions are hidden. A
// 130×130 thumbnail with a 15-pixel font gives 142×172, or 142×142 without captions.
QSize TThumbDelegate::CellSize(const QFontMetrics &fm) const
{
    const int lines = m_hideCaptions ? 0 : 2 * fm.height();
    return QSize(m_thumb.width() + 12, m_thumb.height() + 12 + lines);
}

QSize TThumbDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A header asks for the view's whole row width, so the wrapping left-to-right flow always
    // gives it a line of its own.
    if (IsGroupHeader(index))
        return QSize(m_view->GroupHeaderWidth(), GroupHeaderHeight(option.fontMetrics));
    return CellSize(option.fontMetrics);
}

void TThumbDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (IsGroupHeader(index)) {
        PaintGroupHeader(p, option, index.data().toString());
        return;
    }
    p->save();
    // The 2-pixel inset leaves a gap between neighbouring cells; editorEvent makes the same inset
    // to find the box.
    const QRect cell = option.rect.adjusted(2, 2, -2, -2);
    const bool marked = index.data(TFileListModel::MarkedRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    // A mark is the band colour and the ticked box; the selection is the
    // system's highlight: a frame round the cell and the caption on the
    // highlight. Both can be seen at once.
    if (marked)
        p->fillRect(cell, m_band);
    // The active highlight is also used for the caption background below, whether or not the list
    // has focus.
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    if (selected) {
        // A 2-pixel frame in the selection colour (the inactive one while
        // the list has no focus) around the band or the background.
        const bool focused = option.state & QStyle::State_HasFocus || (m_view && m_view->hasFocus());
        // The frame uses the active highlight only when the item or the view has focus, and the
        // inactive one otherwise.
        const QColor frame = option.palette.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        p->setPen(QPen(frame, 2));
        p->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    } else if (option.state & QStyle::State_MouseOver) {
        // Hovering an unselected cell outlines it in the band colour; this needs the mouse
        // tracking and WA_Hover set in TShellList's constructor.
        p->setPen(QPen(m_band, 1));
        p->drawRect(cell.adjusted(0, 0, -1, -1));
    }

    // The picture area sits 4 pixels inside the cell and is as tall as the thumbnail setting; the
    // caption goes below it.
    const QRect pic(cell.left() + 4, cell.top() + 4, cell.width() - 8, m_thumb.height());
    const QString path = index.data(TFileListModel::PathRole).toString();
    const bool isDir = index.data(TFileListModel::IsFolderRole).toBool();
    // Folders never take a thumbnail and always fall through to their icon.
    const QImage thumb = isDir ? QImage() : m_model->Thumbnail(path);
    if (!thumb.isNull()) {
        // Thumbnails come in device pixels, so dividing by the ratio gives their size on screen;
        // they are only scaled down, never up. A 256-pixel thumbnail at ratio 2 is 128 logical
        // pixels and fits a 130-pixel area as it is.
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        QSizeF s = QSizeF(thumb.size()) / dpr;
        if (s.width() > pic.width() || s.height() > pic.height())
            s.scale(pic.size(), Qt::KeepAspectRatio);
        const QRectF r(pic.left() + (pic.width() - s.width()) / 2, pic.top() + (pic.height() - s.height()) / 2,
                       s.width(), s.height());
        // A faint shadow 2 pixels down and to the right, drawn before the picture so that the
        // picture covers all but its edge.
        p->fillRect(r.translated(2, 2), QColor(0, 0, 0, 40));
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(r, thumb);
    } else {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        // The icon is at most 48 pixels and never larger than the picture area, centred in it.
        const int side = std::min({48, pic.width(), pic.height()});
        icon.paint(p, QRect(pic.center().x() - side / 2, pic.center().y() - side / 2, side, side));
        // Painting is how the list learns which items are on screen: ask for
        // those first.
        if (!isDir && m_thumbs && !path.isEmpty())
            m_thumbs->request(path, m_requestSize);
    }

    // The box is drawn on every item cell, marked or not, after the picture so that it stays on
    // top.
    PaintMarkBox(p, CheckRect(cell), marked, m_band);

    if (!m_hideCaptions) {
        // The caption area runs from 4 pixels below the picture to the cell's bottom.
        const QRect text(cell.left() + 2, pic.bottom() + 4, cell.width() - 4, cell.bottom() - pic.bottom() - 4);
        // Middle elision keeps both the start and the end of a long name, so the extension stays
        // visible.
        const QString name = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, text.width() - 6);
        if (selected) {
            const int w = option.fontMetrics.horizontalAdvance(name) + 6;
            // The highlight behind a selected caption is only as wide as the elided text plus 6
            // pixels, centred, and one line tall.
            const QRect back(text.center().x() - w / 2, text.top(), w, option.fontMetrics.height());
            p->fillRect(back, highlight);
            p->setPen(option.palette.color(QPalette::Active, QPalette::HighlightedText));
        } else {
            p->setPen(option.palette.color(QPalette::Text));
        }
        p->drawText(text, Qt::AlignHCenter | Qt::AlignTop, name);
    }
    p->restore();
}

bool TThumbDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // Headers take no clicks here, so the view's default handling applies to them.
    if (IsGroupHeader(index))
        return false;
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Only a left click inside the tick box (grown by 2 pixels for an easier hit) is handled;
        // any other click goes on to selection and activation.
        if (me->button() == Qt::LeftButton
            && CheckRect(option.rect.adjusted(2, 2, -2, -2)).adjusted(-2, -2, 2, 2).contains(me->position().toPoint())) {
            // The mark flips on release only. A double-click on the box is still consumed, so it
            // does not also activate the item.
            if (event->type() == QEvent::MouseButtonRelease) {
                const bool on = index.data(TFileListModel::MarkedRole).toBool();
                model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            // Returning true keeps the view from treating the click as its own.
            return true;
        }
    }
    return false;
}

TRowDelegate::TRowDelegate(TFileListView *view, QObject *parent) : QStyledItemDelegate(parent), m_view(view) {}

// In the details view a header's first column spans the whole row (see spanHeaders), so it is
// painted from column 0 and the other cells are left blank.
void TRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (IsGroupHeader(index)) {
        if (index.column() == 0)
            PaintGroupHeader(painter, option, index.data().toString());
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize TRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A list header takes the view's full row width. In the details view (no view given) it takes
    // the width of its cell.
    if (IsGroupHeader(index))
        return QSize(m_view ? m_view->GroupHeaderWidth() : option.rect.width(), GroupHeaderHeight(option.fontMetrics));
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    const int height = std::max(kListCellHeight, base.height());
    // In the list every cell has the same fixed width so that the items line up in columns;
    // details cells keep the style's width for their column.
    return m_view ? QSize(kListCellWidth, height) : QSize(base.width(), height);
}

TShellList::TShellList(TFileListModel *model, TThumbnailQueue *thumbs, QWidget *parent)
    : QStackedWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("ShellList"));
    m_groups = new TGroupProxyModel(this);
    m_groups->setObjectName(QStringLiteral("GroupProxy"));
    m_groups->setSourceModel(model);
    // Gives the proxy each source row's name, type text, folder flag, size and modification time
    // to group by.
    m_groups->setItemFunction([model](int row) {
        const TFileItem &item = model->Item(row);
        return TGroupItem{item.name, model->data(model->index(row, TFileListModel::colType)).toString(), item.isDir,
                          item.size, item.modified};
    });

    m_list = new TFileListView(this);
    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setModel(m_groups);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    // Batched layout places 200 items at a time, so a large folder does not hold up the window
    // while it is laid out.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    // Mouse tracking and the hover attribute make the view send State_MouseOver to the delegate,
    // which draws the hover outline.
    m_list->setMouseTracking(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAttribute(Qt::WA_Hover);

    m_details = new TDetailsView(this);
    m_details->setObjectName(QStringLiteral("tvFiles"));
    m_details->setModel(m_groups);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setSortingEnabled(false);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A null view puts the row delegate in details mode, where each cell keeps its column's width.
    m_details->setItemDelegate(new TRowDelegate(nullptr, m_details));
    QHeaderView *header = m_details->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);  // every column keeps the width it is given
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The menu is rebuilt at every right-click from the header's current sections, so it always
    // shows which columns are hidden.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint &pos) { ColumnMenu()->popup(header->mapToGlobal(pos)); });
    // Wide enough for a name, a size, a type and a date and time.
    static const int widths[TFileListModel::colCount] = {260, 80, 180, 150};
    // The widths follow the model's column order: name, size, type, date.
    for (int c = 0; c < TFileListModel::colCount; ++c)
        m_details->setColumnWidth(c, widths[c]);
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) {
        // Clicking the column that is already sorted ascending sorts it descending. Any other
        // click, including on a descending column, sorts ascending: clicking a column three times
        // gives ascending, descending, ascending.
        const bool same = m_model->SortColumn() == col && m_model->SortDir() == TFileListModel::sdAscending;
        m_model->SetSortOrder(col, same ? TFileListModel::sdDescending : TFileListModel::sdAscending);
        m_details->header()->setSortIndicator(col, same ? Qt::DescendingOrder : Qt::AscendingOrder);
    });

    // Both views share the list's selection model, which is built on the same proxy, so a
    // selection made in one view shows in the other after a style switch.
    m_selection = m_list->selectionModel();
    m_details->setSelectionModel(m_selection);

    // The thumbnail delegate is parented to the list and the row delegate to this widget;
    // applyLayout installs whichever one the current style uses.
    m_thumbDelegate = new TThumbDelegate(model, thumbs, m_list);
    m_listDelegate = new TRowDelegate(m_list, this);

    addWidget(m_list);
    addWidget(m_details);

    // Both views send their keys through eventFilter for the Space toggle.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        v->installEventFilter(this);
        connect(v, &QAbstractItemView::activated, this, [this](const QModelIndex &i) {
            // Activating a header maps to -1, and no signal is emitted for it.
            const int row = ModelRow(i);
            if (row >= 0)
                emit activated(row);
        });
    }
    // Header rows span the details view; they come anew with every regrouping.
    connect(m_groups, &QAbstractItemModel::modelReset, this, &TShellList::spanHeaders);
    // Spans are per row of the details view and do not carry over when the proxy rebuilds its
    // rows, so they are set again after every reset or layout change.
    connect(m_groups, &QAbstractItemModel::layoutChanged, this, &TShellList::spanHeaders);
    // The default runner shows the dialog modally over a dimmed window; tests replace it.
    runDialog = [this](QDialog *dialog) { return ShowModalDimmed(dialog, window()); };
    // Called last, because applyLayout needs both delegates and views to exist.
    SetViewStyle(pvsThumb);
}

bool TShellList::eventFilter(QObject *watched, QEvent *event)
{
    // Space inverts the mark of every selected item (of the focused one when
    // nothing is selected); the selection stays.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Only an unmodified Space reaches here; with modifiers, the key goes on to the view.
        QList<int> rows = SelectedRows();
        if (rows.isEmpty() && FocusedRow() >= 0)
            rows.append(FocusedRow());
        if (!rows.isEmpty()) {
            // Rows are split by their current mark and each part is flipped in one call, so a
            // mixed selection inverts item by item instead of all becoming marked.
            QList<int> on, off;
            for (const int r : std::as_const(rows))
                (m_model->IsMarked(r) ? off : on).append(r);
            m_model->SetMarkedRows(on, true);
            m_model->SetMarkedRows(off, false);
            // The key is consumed only when some row was toggled; with no selection and no focus
            // it passes on.
            return true;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

void TShellList::SetViewStyle(TPMViewStyle style)
{
    // The icon, small-icon and any unknown stored value all fall back to thumbnails.
    if (style != pvsReport && style != pvsList)
        style = pvsThumb;
    m_style = style;
    applyLayout();
    setCurrentWidget(style == pvsReport ? static_cast<QWidget *>(m_details) : m_list);
    // The shared current index is scrolled into view in the view just shown, since the hidden one
    // may have scrolled elsewhere.
    const QModelIndex cur = m_selection->currentIndex();
    if (cur.isValid())
        CurrentView()->scrollTo(cur);
}

void TShellList::applyLayout()
{
    // Ungrouped, the list runs in columns and thumbnails sit on a grid of
    // equal cells. Grouped, both run in rows, so that a header can take a
    // line of its own, and every item gives its own size.
    const bool grouped = Grouped();
    // Header rows are taller than item rows, so uniform row heights hold only when the list is
    // ungrouped.
    m_details->setUniformRowHeights(!grouped);
    // The list view's settings are left alone while the details view is shown; the next switch to
    // the list re-applies them.
    if (m_style == pvsReport)
        return;
    m_list->setUniformItemSizes(!grouped);
    if (m_style == pvsList) {
        m_list->setItemDelegate(m_listDelegate);
        m_list->setIconSize(QSize(16, 16));  // one-line rows, as in the details view
        // Ungrouped, the one-line list fills columns top to bottom. Grouped, it flows left to
        // right so that a full-width header breaks the line.
        m_list->setFlow(grouped ? QListView::LeftToRight : QListView::TopToBottom);
        m_list->setGridSize(QSize());
        m_list->setSpacing(1);
    } else {
        m_list->setItemDelegate(m_thumbDelegate);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setSpacing(0);
        // The fixed grid of equal cells is used only ungrouped and once SetThumbnailSize has given
        // a cell; otherwise each item's sizeHint sizes it.
        m_list->setGridSize(grouped || !m_cell.isValid() ? QSize() : m_cell);
    }
    m_list->setWrapping(true);
    // Forces an immediate relayout, since the flow, grid and delegate may all have changed.
    m_list->doItemsLayout();
}

void TShellList::SetThumbnailSize(int width, int height, bool hideCaptions)
{
    // Qt's high-dpi scaling already turns these into device pixels.
    m_thumbDelegate->SetThumbSize(QSize(width, height), hideCaptions);
    // An unchanged cell returns at once, so the request size and layout are left as they were.
    const QSize cell = m_thumbDelegate->CellSize(m_list->fontMetrics());
    if (cell == m_cell)
        return;
    m_cell = cell;
    const qreal dpr = devicePixelRatioF();
    const int longer = int(std::max(width, height) * dpr);
    // The longer side in device pixels picks the next of 128, 256 or 512: 200×150 at ratio 1.5 is
    // 300, which asks for 512.
    m_thumbDelegate->SetRequestSize(longer <= 128 ? 128 : longer <= 256 ? 256 : 512);
    if (m_style == pvsThumb)
        applyLayout();
}

void TShellList::SetGroupColumn(int column)
{
    // Regrouping rebuilds the rows on screen; the items stay the same, and
    // so do the selection and the focus.
    // The model orders its items by group too (they move), so they are
    // found again by path.
    QStringList selected;
    // Paths are saved before regrouping, because the model reorders its rows by group and row
    // numbers do not survive that.
    for (const int row : SelectedRows())
        selected << m_model->PathAt(row);
    const int focusedRow = FocusedRow();
    const QString focused = focusedRow >= 0 ? m_model->PathAt(focusedRow) : QString();
    m_groups->setGroupColumn(column);
    // The model takes the proxy's column after the proxy has checked it, so any value the proxy
    // does not accept ungroups both of them.
    m_model->SetGroupColumn(m_groups->groupColumn());
    // The layout changes before focus is restored, because uniform sizes and flow depend on the
    // grouping.
    applyLayout();
    // SetCurrentRow only moves the focus; SelectRows then sets the whole selection in one change.
    const int focus = m_model->IndexOfPath(focused);
    if (focus >= 0)
        SetCurrentRow(focus);
    QList<int> rows;
    for (const QString &path : std::as_const(selected))
        rows << m_model->IndexOfPath(path);
    // Paths the model no longer finds give rows that ViewIndex rejects, and SelectRows skips them.
    if (!rows.isEmpty())
        SelectRows(rows);
    if (focus >= 0)
        CurrentView()->scrollTo(ViewIndex(focus));
}

int TShellList::GroupColumn() const
{
    return m_groups->groupColumn();
}

void TShellList::spanHeaders()
{
    // Spanning the first column lets a header's caption run across all columns of the details
    // view.
    for (const int row : m_groups->headerRows())
        m_details->setFirstColumnSpanned(row, QModelIndex(), true);
}

QAbstractItemView *TShellList::CurrentView() const
{
    return m_style == pvsReport ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

QModelIndex TShellList::ViewIndex(int row) const
{
    // Rows outside the model give an invalid index, which callers use as "no row".
    if (row < 0 || row >= m_model->rowCount())
        return QModelIndex();
    return m_groups->mapFromSource(m_model->index(row, 0));
}

int TShellList::ModelRow(const QModelIndex &viewIndex) const
{
    // Only the view row matters, so every column of a details row maps to the same model row.
    return viewIndex.isValid() ? m_groups->sourceRow(viewIndex.row()) : -1;
}

QList<int> TShellList::SelectedRows() const
{
    // The list view selects the name column only, the details view whole
    // rows: count each row once. Headers are never selected.
    QList<int> rows;
    // The list selects only column 0 while the details view selects whole rows, so one item can
    // show up once per column here.
    for (const QModelIndex &i : m_selection->selectedIndexes()) {
        const int row = ModelRow(i);
        if (row >= 0)
            rows.append(row);
    }
    // Sorting and dropping duplicates leaves each row once, ascending, in the model's order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TShellList::FocusedRow() const
{
    return ModelRow(m_selection->currentIndex());
}

void TShellList::SelectRows(const QList<int> &rows)
{
    QItemSelection sel;
    // Each row is selected from the first column to the last, so the details view shows whole
    // lines selected and the list sees column 0.
    const int last = m_groups->columnCount() - 1;
    for (int r : rows) {
        const QModelIndex i = ViewIndex(r);
        if (i.isValid())
            sel.select(i, i.siblingAtColumn(last));
    }
    // One ClearAndSelect call replaces the selection, so listeners get a single selectionChanged.
    m_selection->select(sel, QItemSelectionModel::ClearAndSelect);
}

void TShellList::FocusRow(int row, bool select)
{
    const QModelIndex i = ViewIndex(row);
    if (!i.isValid())
        return;
    // With select, the row becomes the only selected one; without it, only the focus moves.
    m_selection->setCurrentIndex(i, select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                            : QItemSelectionModel::NoUpdate);
    CurrentView()->scrollTo(i);
}

void TShellList::SetCurrentRow(int row)
{
    const QModelIndex i = ViewIndex(row);
    if (i.isValid())
        m_selection->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
}

QMenu *TShellList::ColumnMenu()
{
    // The menu is created once and kept as a child of this widget; only its actions are rebuilt on
    // each call.
    if (!m_columnMenu) {
        m_columnMenu = new QMenu(this);
        m_columnMenu->setObjectName(QStringLiteral("pmColumns"));
    }
    m_columnMenu->clear();
    QHeaderView *header = m_details->header();
    for (const TColumnSetting &c : ColumnsOfHeader(header)) {
        QAction *a = m_columnMenu->addAction(c.name);
        a->setCheckable(true);
        a->setChecked(c.visible);
        // The name column's action stays checked and disabled, so the name column cannot be hidden
        // from this menu.
        a->setEnabled(c.column != 0);  // the name column always stays
        const int column = c.column;
        // Each action hides or shows its own column directly on the header as it is toggled, with
        // no dialog.
        connect(a, &QAction::toggled, this, [header, column](bool on) { header->setSectionHidden(column, !on); });
    }
    m_columnMenu->addSeparator();
    QAction *more = m_columnMenu->addAction(tr("More..."));
    more->setObjectName(QStringLiteral("miMoreColumns"));
    connect(more, &QAction::triggered, this, &TShellList::ShowColumnSettings);
    return m_columnMenu;
}

void TShellList::ShowColumnSettings()
{
    QHeaderView *header = m_details->header();
    TFormColumnSettings dlg(window());
    dlg.SetColumns(ColumnsOfHeader(header));
    // With no runDialog set, or a dialog that is cancelled, the header is left unchanged.
    if (runDialog && runDialog(&dlg) == QDialog::Accepted)
        ApplyColumnsToHeader(header, dlg.Columns());
}
