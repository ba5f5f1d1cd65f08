/*
 * Lets the user pick which details-view columns show and in what order. ColumnsOfHeader reads a
 * header's sections in visual order into TColumnSetting entries; SetColumns fills TColumnList with
 * one checkable item per entry, keeping the model column in the item's user data. The user drags
 * and checks items; Columns reads them back in list order, and ApplyColumnsToHeader moves and
 * hides the header's sections to match. TColumnList performs the drag move itself in dropEvent
 * through MoveOnto, so the reordering follows its own rule rather than the list widget's.
 */
#include "browser/columnsettings.h"
#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TColumnList::TColumnList(QWidget *parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// For a list of five, MoveOnto(1, 3) leaves the item at row 3 just after the old row 3, and
// MoveOnto(3, 1) leaves it at row 1 just before the old row 1.
void TColumnList::MoveOnto(int from, int to)
{
    // Out-of-range rows and a drop onto itself do nothing, so a stray call cannot take an item
    // without putting it back.
    if (from < 0 || to < 0 || from >= count() || to >= count() || from == to)
        return;
    QListWidgetItem *item = takeItem(from);
    // Taking the item shifts the rows below it up by one: a target below
    // the source (the item came from above) now sits at to - 1, and the item
    // goes after it, at `to`; a target above stays and the item goes before it.
    insertItem(to, item);
    setCurrentItem(item);
}

void TColumnList::dropEvent(QDropEvent *event)
{
    // The target is the item under the drop point; the source is the current item, which with
    // single selection is the one being dragged.
    QListWidgetItem *target = itemAt(event->position().toPoint());
    QListWidgetItem *source = currentItem();
    // A drop on empty space or on the dragged item itself is refused, which leaves the order
    // unchanged.
    if (!target || !source || target == source) {
        event->ignore();
        return;
    }
    MoveOnto(row(source), row(target));
    // The event is still accepted so the drag counts as handled, but the base class's own move
    // never runs on top of MoveOnto.
    event->setDropAction(Qt::IgnoreAction);  // moved here, not by the base class
    event->accept();
}

TFormColumnSettings::TFormColumnSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormColumnSettings"));
    setWindowTitle(tr("Column settings"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(tr("Check the columns you would like to make visible. Drag and Drop to reorder the columns."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    lbColumns = new TColumnList(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    layout->addWidget(lbColumns);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);  // Enter
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));  // Escape rejects the dialog
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Clears first, so calling it again replaces the list instead of appending; the model column
// stored under Qt::UserRole lets Columns map each row back after reordering.
void TFormColumnSettings::SetColumns(const QList<TColumnSetting> &columns)
{
    lbColumns->clear();
    for (const TColumnSetting &c : columns) {
        auto *item = new QListWidgetItem(c.name, lbColumns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, c.column);
    }
}

QList<TColumnSetting> TFormColumnSettings::Columns() const
{
    QList<TColumnSetting> out;
    for (int i = 0; i < lbColumns->count(); ++i) {
        const QListWidgetItem *item = lbColumns->item(i);
        // Order comes from the list rows, the model column from the stored user data, and
        // visibility from the check box.
        out.append({item->data(Qt::UserRole).toInt(), item->text(), item->checkState() == Qt::Checked});
    }
    return out;
}

// One entry per section, in visual order; the name comes from the model's header data, or is empty
// when the header has no model.
QList<TColumnSetting> ColumnsOfHeader(const QHeaderView *header)
{
    QList<TColumnSetting> out;
    const QAbstractItemModel *model = header->model();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString name = model ? model->headerData(logical, header->orientation()).toString() : QString();
        out.append({logical, name, !header->isSectionHidden(logical)});
    }
    return out;
}

// Each entry is moved to its list position in turn. With sections 0, 1, 2 and entries for columns
// 2, 0, 1, the first step moves section 2 from position 2 to 0, giving 2, 0, 1, and the rest are
// already in place. Entries naming a column the header lacks are skipped.
void ApplyColumnsToHeader(QHeaderView *header, const QList<TColumnSetting> &columns)
{
    for (int visual = 0; visual < columns.size(); ++visual) {
        const TColumnSetting &c = columns.at(visual);
        if (c.column < 0 || c.column >= header->count())
            continue;
        header->moveSection(header->visualIndex(c.column), visual);
        // The name column always stays, so the list keeps something to click.
        header->setSectionHidden(c.column, !c.visible && c.column != 0);
    }
}
