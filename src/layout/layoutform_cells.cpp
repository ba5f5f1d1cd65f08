/*
 * Turns mouse and key events on the host's paint box into edits of the laid-out pictures. The host
 * supplies coordinate mapping, the page bitmap, repainting and dialog running through
 * TCellEditHost. An event filter routes presses, moves, releases and keys to handlers, which keep
 * the hovered cell in app.cellCache.HoveredCell. They also keep the keyboard focus as a picture
 * index, plus drag and pan state, and show outline overlays, a delayed command panel and a cell
 * menu. Each edit goes through an Edit* function that pushes onto UndoStack and returns a
 * TCellRefresh, which AfterEdit turns into one cell redraw or a full rebuild.
 */
#include "layout/layoutform_cells.h"
#include "controls/modaldimmed.h"
#include "engine/cellrender.h"
#include "layout/commandpanel.h"
#include "layout/layoutform.h"
#include "layout/multiply.h"
#include "layout/picturelabeling.h"
#include "layout/previewbox.h"
#include "layout/settings.h"
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

// How far the pointer must move from the last press before the command
// panel is armed (paint-box pixels).
constexpr int kArmDistance = 5;

// True when the points differ by more than d on either axis; with d = 5, (0,0) and (3,6) count as
// farther because 6 > 5, though 3 does not exceed it.
bool FartherThan(const QPoint &a, const QPoint &b, int d)
{
    return std::abs(a.x() - b.x()) > d || std::abs(a.y() - b.y()) > d;
}

}  // namespace

// All overlays, the panel, menu actions and undo actions must exist before RetranslateUi runs at
// the end, since it sets text on each of them.
TCellEditor::TCellEditor(TCellEditHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    QWidget *box = m_host.CellPaintBox();
    QWidget *win = m_host.CellWindow();
    m_box = box;
    m_focusPanel = m_host.CellFocusPanel();
    // Move events must arrive with no button held, or hovering, cursor shapes and arming the
    // command panel would only work while dragging.
    box->setMouseTracking(true);
    box->installEventFilter(this);
    // A separate focus panel gets the same filter so key presses there reach PaintBoxKeyDown;
    // raising NoFocus to ClickFocus lets it take keyboard focus from a click.
    if (QWidget *focus = m_host.CellFocusPanel(); focus && focus != box) {
        focus->installEventFilter(this);
        if (focus->focusPolicy() == Qt::NoFocus)
            focus->setFocusPolicy(Qt::ClickFocus);
    } else if (box->focusPolicy() == Qt::NoFocus) {
        box->setFocusPolicy(Qt::ClickFocus);
    }

    // The overlays are children of the paint box, so they share its coordinates and Qt deletes
    // them with it.
    m_hoverOutline = new TCellOutline(false, box);
    m_hoverOutline->setObjectName(QStringLiteral("hoverOutline"));
    m_focusOutline = new TCellOutline(true, box);
    m_focusOutline->setObjectName(QStringLiteral("focusOutline"));
    m_dropOutline = new TCellOutline(false, box);
    m_dropOutline->setObjectName(QStringLiteral("dropOutline"));
    m_dragGhost = new QLabel(box);
    m_dragGhost->setObjectName(QStringLiteral("dragGhost"));
    // Letting mouse events pass through the ghost keeps moves and the release going to the paint
    // box while the ghost sits under the pointer.
    m_dragGhost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragGhost->hide();

    paCommand = new TCommandPanel(box);
    tmCommand = new QTimer(this);
    tmCommand->setObjectName(QStringLiteral("tmCommand"));
    // Once started, the timer is not restarted by later moves, so the panel appears 300 ms after
    // arming unless HidePanel stops it first.
    tmCommand->setInterval(300);
    tmCommand->setSingleShot(true);
    connect(tmCommand, &QTimer::timeout, this, &TCellEditor::tmCommandTimer);
    connect(paCommand->sbMoveBack, &QToolButton::clicked, this, &TCellEditor::sbMoveBackClick);
    connect(paCommand->sbMoveForth, &QToolButton::clicked, this, &TCellEditor::sbMoveForthClick);
    connect(paCommand->sbRotateLeft, &QToolButton::clicked, this,
            &TCellEditor::sbRotateLeftClick);
    connect(paCommand->sbRotateRight, &QToolButton::clicked, this,
            &TCellEditor::sbRotateRightClick);
    // Slider changes become zoom edits; pressing the slider hands focus back to the focus panel so
    // the arrow and menu keys keep working.
    connect(paCommand->tbZoomfactor, &QSlider::valueChanged, this,
            &TCellEditor::tbZoomfactorChange);
    connect(paCommand->tbZoomfactor, &QSlider::sliderPressed, this,
            &TCellEditor::tbZoomfactorEnter);
    connect(paCommand->sbPopup, &QToolButton::clicked, this, &TCellEditor::sbPopupClick);

    PopupMenu1 = new QMenu(win);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds an untitled action, names it and connects it; texts are set later by RetranslateUi.
    auto item = [this](QAction *&a, const char *name, void (TCellEditor::*slot)()) {
        a = PopupMenu1->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item(PictureLabeling1, "PictureLabeling1", &TCellEditor::PictureLabeling1Click);
    // The default action is shown emphasized and is also the item placed under the pointer by
    // PopupAt.
    PopupMenu1->setDefaultAction(PictureLabeling1);
    PopupMenu1->addSeparator();
    item(Enlarge1, "Enlarge1", &TCellEditor::Enlarge1Click);
    item(Reduce1, "Reduce1", &TCellEditor::Reduce1Click);
    PopupMenu1->addSeparator();
    item(Enlargehorizontal1, "Enlargehorizontal1", &TCellEditor::Enlargehorizontal1Click);
    item(Enlargevertical1, "Enlargevertical1", &TCellEditor::Enlargevertical1Click);
    item(Reducehorizontal1, "Reducehorizontal1", &TCellEditor::Reducehorizontal1Click);
    item(Reducevertical1, "Reducevertical1", &TCellEditor::Reducevertical1Click);
    PopupMenu1->addSeparator();
    item(Multiply1, "Multiply1", &TCellEditor::Multiply1Click);
    item(Insertblankcell1, "Insertblankcell1", &TCellEditor::Insertblankcell1Click);
    PopupMenu1->addSeparator();
    item(Remove1, "Remove1", &TCellEditor::Remove1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TCellEditor::PopupMenu1Popup);

    // Undo and redo work anywhere in the layout window.
    acUndo = new QAction(win);
    acUndo->setObjectName(QStringLiteral("acUndo"));
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y both redo.
    acUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    acRedo = new QAction(win);
    acRedo->setObjectName(QStringLiteral("acRedo"));
    acRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                          QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // With window context and the actions added to the window, the shortcuts fire wherever focus
    // is in it; they start disabled until the stack reports something to undo or redo.
    for (QAction *a : {acUndo, acRedo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        win->addAction(a);
    }
    connect(acUndo, &QAction::triggered, this, &TCellEditor::Undo);
    connect(acRedo, &QAction::triggered, this, &TCellEditor::Redo);
    // The stack's signals keep each action's enabled state in step with what can be undone or
    // redone.
    connect(&UndoStack, &QUndoStack::canUndoChanged, acUndo, &QAction::setEnabled);
    connect(&UndoStack, &QUndoStack::canRedoChanged, acRedo, &QAction::setEnabled);

    // The program's own dialogs, created on first use and kept, each run
    // through the window's dialog runner.
    askCopies = [this](const QString &fileName) {
        QWidget *win = m_host.CellWindow();
        // A dialog already created as a child of the window is reused, so it keeps its state
        // between uses.
        auto *dlg = win->findChild<TMultiplyForm *>();
        if (!dlg)
            dlg = new TMultiplyForm(win);
        dlg->LoadSettings(fileName);
        const int r = m_host.CellRunDialog(dlg, [dlg, win] { return ShowModalDimmed(dlg, win); });
        // Zero means the dialog was cancelled; callers treat only a positive count as a request.
        return r == QDialog::Accepted ? dlg->Copies() : 0;
    };
    // Returns true only when the dialog was accepted and the record is still in the list, and only
    // then copies the dialog's values into the record.
    editManualLabels = [this](PPictureRec rec) {
        QWidget *win = m_host.CellWindow();
        auto *dlg = win->findChild<TPictureLabelingForm *>();
        if (!dlg)
            dlg = new TPictureLabelingForm(win);
        TAppState &app = m_host.CellApp();
        dlg->LoadSettings(app.settings, *rec, app.pictures.IndexOf(rec), app.pictures.Count());
        const int r = m_host.CellRunDialog(dlg, [dlg, win] { return ShowModalDimmed(dlg, win); });
        // The dialog ran its own event loop: the record may have gone.
        if (r != QDialog::Accepted || app.pictures.IndexOf(rec) < 0)
            return false;
        dlg->StoreSettings(*rec);
        return true;
    };
    // A negative tab leaves the dialog on its current tab; the result is true only when accepted
    // and StoreSettings reports a change.
    editAutoLabels = [this](int tab) {
        QWidget *win = m_host.CellWindow();
        auto *dlg = win->findChild<TSettingsForm *>();
        if (!dlg)
            dlg = new TSettingsForm(win);
        if (tab >= 0)
            dlg->SelectTab(TSettingsForm::TTab(tab));
        TLayoutSettings &settings = m_host.CellApp().settings;
        dlg->LoadSettings(settings);
        const int r = m_host.CellRunDialog(dlg, [dlg, win] { return ShowModalDimmed(dlg, win); });
        // Modified is also left on the dialog for anyone reading it after the run.
        dlg->Modified = r == QDialog::Accepted && dlg->StoreSettings(settings);
        return dlg->Modified;
    };
    // The message box lives on the stack and is run through the host's runner like the other
    // dialogs.
    showInformation = [this](const QString &text) {
        QMessageBox box(QMessageBox::Information, m_host.CellWindow()->windowTitle(), text,
                        QMessageBox::Ok, m_host.CellWindow());
        box.setObjectName(QStringLiteral("CellInformation"));
        m_host.CellRunDialog(&box, [&box] { return box.exec(); });
    };
    RetranslateUi();
}

TCellEditor::~TCellEditor()
{
    // The commands point into the picture list; drop them while it exists.
    UndoStack.clear();
}

// Sets every user-visible text of the menu, the undo actions and the command panel.
void TCellEditor::RetranslateUi()
{
    PictureLabeling1->setText(tr("Manual labeling"));
    Enlarge1->setText(tr("Expand cell"));
    Reduce1->setText(tr("Contract cell"));
    Enlargehorizontal1->setText(tr("Expand cell horizontally"));
    Enlargevertical1->setText(tr("Expand cell vertically"));
    Reducehorizontal1->setText(tr("Contract cell horizontally"));
    Reducevertical1->setText(tr("Contract cell vertically"));
    Multiply1->setText(tr("Multiply..."));
    Insertblankcell1->setText(tr("Insert blank cell"));
    Remove1->setText(tr("Remove"));
    acUndo->setText(tr("Undo"));
    acRedo->setText(tr("Redo"));
    paCommand->RetranslateUi();
}

// ---------------------------------------------------------------------------
// State helpers

PPictureRec TCellEditor::HoveredPicture() const
{
    // Null when no cell is hovered or the hovered cell has no picture record.
    const PScreenCellData c = m_host.CellApp().cellCache.HoveredCell;
    return c ? c->AssignedPicRec : nullptr;
}

// The record taken when the menu opened wins while it is still in the list, since moving to the
// menu can clear or change the hovered cell.
PPictureRec TCellEditor::MenuPicture() const
{
    if (m_menuRec && m_host.CellApp().pictures.IndexOf(m_menuRec) >= 0)
        return m_menuRec;
    return HoveredPicture();
}

// Only entries with a non-empty rectangle count as shown; the first such entry for the record is
// returned, or null.
PScreenCellData TCellEditor::EntryOf(const TPictureRec *rec) const
{
    const TScreenCellList &cache = m_host.CellApp().cellCache;
    for (int k = 0; k < cache.Count(); ++k) {
        const PScreenCellData e = cache.Items(k);
        if (e->AssignedPicRec == rec && e->CellRect.width() > 0 && e->CellRect.height() > 0)
            return e;
    }
    return nullptr;
}

void TCellEditor::HidePanel()
{
    // Stopping the timer matters: a pending timeout would otherwise show the panel again right
    // after it was hidden.
    tmCommand->stop();
    paCommand->hide();
}

void TCellEditor::OutlineHovered()
{
    const PScreenCellData c = m_host.CellApp().cellCache.HoveredCell;
    if (!c) {
        m_hoverOutline->hide();
        return;
    }
    // Cell rectangles are kept in page-bitmap coordinates and must be mapped into the paint box
    // before outlining.
    m_hoverOutline->ShowAround(m_host.CellFromBitmap(c->CellRect));
}

// Clears hover state and the panel, outline, size display and cursor once the pointer is off the
// cells.
void TCellEditor::LeaveCells()
{
    m_host.CellApp().cellCache.HoveredCell = nullptr;
    HidePanel();
    m_hoverOutline->hide();
    m_host.DisplayCellSize();
    m_host.CellPaintBox()->unsetCursor();
}

// Before the page is redrawn the hovered cell is cleared and every overlay hidden; focus is kept
// as an index, so EndRepaint can find its cell again in the rebuilt cache.
void TCellEditor::BeginRepaint()
{
    HidePanel();
    m_host.CellApp().cellCache.HoveredCell = nullptr;
    m_hoverOutline->hide();
    m_focusOutline->hide();
    m_host.CellPaintBox()->unsetCursor();
}

void TCellEditor::EndRepaint() { ShowFocus(); }

// Dropping m_panRec as well keeps FinishPan from recording a pan against a record from the cleared
// history.
void TCellEditor::ClearHistory()
{
    UndoStack.clear();
    m_panRec = nullptr;
    m_focusIndex = -1;
}

// Redraws only the hovered cell into the page bitmap and updates just that rectangle; with reparse
// the cell's labels are parsed again.
void TCellEditor::RedrawHovered(bool reparse)
{
    TAppState &app = m_host.CellApp();
    const PScreenCellData c = app.cellCache.HoveredCell;
    if (!c)
        return;
    // A redraw now would be overwritten by the page already being rendered, so a full repaint is
    // requested instead.
    if (m_host.CellPainting()) {
        // The page on its way was taken before this change.
        m_host.CellRepaint();
        return;
    }
    const QRect r = RedrawCell(app, c, reparse, m_host.CellPageBitmap(), m_host.CellUnderlay(),
                               m_host.CellPictureSource());
    if (!r.isEmpty())
        m_host.CellUpdateBox(r);
    OutlineHovered();
    m_host.DisplayPictureSize();
}

// Any other refresh value, such as crNone, leaves the screen as it is.
void TCellEditor::AfterEdit(TCellRefresh r)
{
    if (r == crRebuild)
        m_host.CellRebuildAndRepaint();
    else if (r == crRedrawCell)
        RedrawHovered(false);
}

// ---------------------------------------------------------------------------
// Mouse

void TCellEditor::PaintBoxMouseDown(QMouseEvent *e)
{
    TAppState &app = m_host.CellApp();
    const QPoint pos = e->position().toPoint();
    const QPoint bpos = m_host.CellToBitmap(pos);
    const bool left = e->button() == Qt::LeftButton;
    // Classified first, so a press on a margin, header, footer, logo or background is remembered
    // even when there are no pictures or no cell is hit.
    ClickedObject = ClassifyPress(app.metrics, m_host.CellMarginRect(), bpos, left);
    // Cleared so MenuPicture falls back to the hovered cell until PopupAt captures a record again.
    m_menuRec = nullptr;
    if (app.pictures.isEmpty())
        return;
    if (QWidget *focus = m_host.CellFocusPanel())
        focus->setFocus(Qt::MouseFocusReason);
    // Only a left press restarts the pan origin and drag state; a right press leaves any of them
    // alone.
    if (left) {
        mousepos = pos;
        m_dragRec = nullptr;
        m_dragging = false;
    }
    HidePanel();
    m_hoverOutline->hide();
    // Off the cells the classification from ClassifyPress stays, so a double click there opens the
    // dialog for that page part.
    const PScreenCellData c = CellAt(app.cellCache, bpos);
    if (!c)
        return;
    app.cellCache.HoveredCell = c;
    ClickedObject = poNone;
    OutlineHovered();
    // The keyboard focus follows the mouse; its rectangle is drawn once the
    // keyboard is used.
    m_focusIndex = app.pictures.IndexOf(c->AssignedPicRec);
    m_focusShown = false;
    m_focusOutline->hide();
    // The fields are snapshotted once at the press, so FinishPan records the whole pan as one undo
    // step.
    if (left && c->AssignedPicRec && !c->AssignedPicRec->isBlank()) {
        m_panRec = c->AssignedPicRec;
        m_panBefore = TCellEditFields::Of(*m_panRec);
    }
    if (left)
        m_dragRec = c->AssignedPicRec;
    // The right press opens the menu itself; the later ContextMenu event from the mouse is
    // swallowed by the filter.
    if (e->button() == Qt::RightButton)
        PopupAt(e->globalPosition().toPoint());
}

void TCellEditor::PaintBoxMouseMove(QMouseEvent *e)
{
    // Moves during painting would act on a cache being rebuilt, and moves in an inactive window
    // are ignored.
    if (m_host.CellPainting() || !m_host.CellWindow()->isActiveWindow())
        return;
    TAppState &app = m_host.CellApp();
    QWidget *box = m_host.CellPaintBox();
    const QPoint pos = e->position().toPoint();
    const QPoint bpos = m_host.CellToBitmap(pos);
    const PScreenCellData hovered = app.cellCache.HoveredCell;

    // Pan.
    QWidget *focus = m_host.CellFocusPanel();
    const bool focused = (focus && focus->hasFocus()) || box->hasFocus();
    // A picture that cannot be panned, or a blank cell, is moved by dragging.
    if (focused && (e->buttons() & Qt::LeftButton) && m_dragRec && hovered &&
        hovered->AssignedPicRec == m_dragRec &&
        (m_dragRec->isBlank() || !(hovered->BitmapMaxHPan > 0 || hovered->BitmapMaxVPan > 0))) {
        if (m_dragging || FartherThan(pos, mousepos, QApplication::startDragDistance()))
            DragTo(pos);
        return;
    }
    // Once dragging, the drag follows the pointer even after it leaves the cell it started on.
    if (m_dragging && (e->buttons() & Qt::LeftButton)) {
        DragTo(pos);
        return;
    }
    // Panning needs focus, a held left button and a hovered non-blank picture whose cell bitmap
    // exists.
    if (focused && (e->buttons() & Qt::LeftButton) && hovered && hovered->AssignedPicRec &&
        !hovered->AssignedPicRec->isBlank()) {
        if (!hovered->BitmapCache.isNull()) {
            PPictureRec rec = hovered->AssignedPicRec;
            // The delta runs from the last pointer position in bitmap space; mousepos is advanced
            // each move, so every step pans by the increment only.
            const QPoint d = bpos - m_host.CellToBitmap(mousepos);
            double h = 0, v = 0;
            // PanAfterDrag computes new pan values; the cell is redrawn only when it reports a
            // change.
            if (PanAfterDrag(*rec, *hovered, d.x(), d.y(), h, v)) {
                rec->panHorizontal = h;
                rec->panVertical = v;
                RedrawHovered(false);
            }
            mousepos = pos;
            return;
        }
    }

    // Hover.
    if (!app.pictures.isEmpty()) {
        if (const PScreenCellData c = CellAt(app.cellCache, bpos)) {
            if (c != hovered) {
                app.cellCache.HoveredCell = c;
                OutlineHovered();
                HidePanel();
            }
            const PPictureRec rec = c->AssignedPicRec;
            if (rec && !rec->isBlank()) {
                // The panel is armed only while hidden and idle, and once the pointer is more than
                // kArmDistance from the last left press; a press at (100,100) and a move to
                // (103,106) arms it.
                if (paCommand->isHidden() && !tmCommand->isActive() &&
                    FartherThan(pos, mousepos, kArmDistance))
                    tmCommand->start();
                // The cursor shows which pan directions the cell allows: both, horizontal only,
                // vertical only, or none.
                const bool h = c->BitmapMaxHPan > 0, v = c->BitmapMaxVPan > 0;
                if (h && v)
                    box->setCursor(Qt::SizeAllCursor);
                else if (h)
                    box->setCursor(Qt::SizeHorCursor);
                else if (v)
                    box->setCursor(Qt::SizeVerCursor);
                else
                    box->unsetCursor();
                m_host.DisplayPictureSize();
            } else {
                box->unsetCursor();
            }
            return;
        }
    }

    // Leaving the cells.
    if (hovered && !app.pictures.isEmpty())
        LeaveCells();
}

void TCellEditor::PaintBoxMouseUp(QMouseEvent *e)
{
    // Only the left button drives dragging and panning, so other releases are ignored.
    if (e->button() != Qt::LeftButton)
        return;
    if (m_dragging)
        EndDrag(e->position().toPoint(), true);
    m_dragRec = nullptr;
    // Every left release closes the pan opened by the press, giving it its one undo entry.
    FinishPan();
}

void TCellEditor::DragTo(const QPoint &pos)
{
    TAppState &app = m_host.CellApp();
    // The first call starts the drag, hides the panel and builds the ghost from the page bitmap.
    if (!m_dragging) {
        m_dragging = true;
        HidePanel();
        tmCommand->stop();
        // A faded copy of the cell follows the pointer.
        QRect cell;
        // The loop does not stop at a match, so the last cache entry for the record supplies the
        // rectangle.
        for (int k = 0; k < app.cellCache.Count(); ++k)
            if (app.cellCache.Items(k)->AssignedPicRec == m_dragRec)
                cell = app.cellCache.Items(k)->CellRect;
        const QImage &page = m_host.CellPageBitmap();
        if (!cell.isEmpty() && !page.isNull()) {
            const qreal dpr = m_host.CellPaintBox()->devicePixelRatioF();
            // The copy is fitted into 160×160 logical pixels, keeping its shape: a 400×200 cell
            // gives a 160×80 ghost.
            QImage part = page.copy(cell).scaled(QSize(160, 160) * dpr, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
            QPixmap ghost(part.size());
            ghost.fill(Qt::transparent);
            {
                QPainter p(&ghost);
                // Drawing at 60% opacity onto a transparent pixmap gives the faded copy.
                p.setOpacity(0.6);
                p.drawImage(0, 0, part);
            }
            ghost.setDevicePixelRatio(dpr);
            m_dragGhost->setPixmap(ghost);
            // The label is sized in logical pixels, so the ghost keeps its size on high-density
            // screens.
            m_dragGhost->resize(ghost.deviceIndependentSize().toSize());
        }
        m_host.CellPaintBox()->setCursor(Qt::ClosedHandCursor);
    }
    // Centering on the pointer; raise keeps the ghost above the outlines and the panel.
    m_dragGhost->move(pos - QPoint(m_dragGhost->width() / 2, m_dragGhost->height() / 2));
    m_dragGhost->show();
    m_dragGhost->raise();
    const PScreenCellData target = CellAt(app.cellCache, m_host.CellToBitmap(pos));
    // A drop target is outlined only over a different picture's cell.
    if (target && target->AssignedPicRec && target->AssignedPicRec != m_dragRec)
        m_dropOutline->ShowAround(m_host.CellFromBitmap(target->CellRect));
    else
        m_dropOutline->hide();
}

void TCellEditor::EndDrag(const QPoint &pos, bool drop)
{
    TAppState &app = m_host.CellApp();
    // Copied before the drag state is cleared, since the rest of the method still needs it.
    const PPictureRec rec = m_dragRec;
    m_dragging = false;
    m_dragRec = nullptr;
    m_dragGhost->hide();
    m_dropOutline->hide();
    m_host.CellPaintBox()->unsetCursor();
    // Nothing is done without a drop, without a record, or when the record left the list during
    // the drag.
    if (!drop || !rec || app.pictures.IndexOf(rec) < 0)
        return;
    const PScreenCellData target = CellAt(app.cellCache, m_host.CellToBitmap(pos));
    // Dropping outside every cell explains how reordering works instead of moving anything.
    if (!target) {
        showInformation(tr("To change the order, drag a picture onto the cell of another "
                           "picture on this page, or use the arrow buttons of its cell."));
        return;
    }
    // Dropping on the picture's own cell or on a cell with no record does nothing.
    if (target->AssignedPicRec && target->AssignedPicRec != rec)
        AfterEdit(EditMoveTo(app, UndoStack, rec, target->AssignedPicRec));
}

void TCellEditor::FinishPan()
{
    if (!m_panRec)
        return;
    PPictureRec rec = m_panRec;
    // Cleared before recording, so a second call, as from a double click, records nothing.
    m_panRec = nullptr;
    RecordFieldsChange(m_host.CellApp(), UndoStack, rec, m_panBefore, tr("Pan"));
}

void TCellEditor::PaintBoxDblClick(QMouseEvent *e)
{
    // The second press of a double click counts as a press as well.
    PaintBoxMouseDown(e);
    FinishPan();
    // A left double click runs the menu's default action for what was pressed.
    if (e->button() == Qt::LeftButton)
        PictureLabeling1Click();
}

void TCellEditor::glaGradientMouseEnter()
{
    TAppState &app = m_host.CellApp();
    // Entering the background around the page ends hovering, as leaving the cells would.
    if (app.cellCache.HoveredCell && !app.pictures.isEmpty())
        LeaveCells();
}

// ---------------------------------------------------------------------------
// Command panel

void TCellEditor::tmCommandTimer()
{
    tmCommand->stop();
    TAppState &app = m_host.CellApp();
    const PScreenCellData c = app.cellCache.HoveredCell;
    // The hovered cell may have changed or become blank while the timer ran.
    if (!c || !c->AssignedPicRec || c->AssignedPicRec->isBlank())
        return;
    const int i = app.pictures.IndexOf(c->AssignedPicRec);
    // The first picture cannot move back and the last cannot move forth.
    paCommand->sbMoveBack->setEnabled(i > 0);
    paCommand->sbMoveForth->setEnabled(i >= 0 && i < app.pictures.Count() - 1);
    const QRect cell = m_host.CellFromBitmap(c->CellRect);
    // The panel sits 3 pixels above the cell's bottom edge, centered: a cell at x 100 and 200 wide
    // with a 120-wide panel gives left 140.
    const int top = cell.y() + cell.height() - paCommand->height() - 3;
    int left = cell.x() + cell.width() / 2 - paCommand->width() / 2;
    // A cell narrower than the panel near the page's edge: keep it in view.
    left = std::clamp(left, 0, std::max(0, m_box->width() - paCommand->width()));
    paCommand->move(left, top);
    {
        // Blocking signals keeps the slider setup from firing EditZoom and pushing an undo step.
        const QSignalBlocker block(paCommand->tbZoomfactor);
        paCommand->tbZoomfactor->setValue(ZoomPosition(c->AssignedPicRec->zoomfactor));
    }
    paCommand->show();
    paCommand->raise();
}

void TCellEditor::sbMoveBackClick()
{
    // The panel buttons act on the hovered picture, the one the panel was placed over.
    AfterEdit(EditMove(m_host.CellApp(), UndoStack, HoveredPicture(), -1));
}

void TCellEditor::sbMoveForthClick()
{
    AfterEdit(EditMove(m_host.CellApp(), UndoStack, HoveredPicture(), +1));
}

void TCellEditor::sbRotateLeftClick()
{
    AfterEdit(EditRotate(m_host.CellApp(), UndoStack, HoveredPicture(), true));
}

void TCellEditor::sbRotateRightClick()
{
    AfterEdit(EditRotate(m_host.CellApp(), UndoStack, HoveredPicture(), false));
}

void TCellEditor::tbZoomfactorChange(int position)
{
    // The slider position is passed as it stands; EditZoom turns it into a zoom edit.
    AfterEdit(EditZoom(m_host.CellApp(), UndoStack, HoveredPicture(), position));
}

void TCellEditor::tbZoomfactorEnter()
{
    // Pressing the slider would take focus from the panel; it goes back so the keys keep reaching
    // the filter.
    if (QWidget *focus = m_host.CellFocusPanel())
        focus->setFocus(Qt::OtherFocusReason);
}

void TCellEditor::sbPopupClick() { PopupAt(QCursor::pos()); }

// ---------------------------------------------------------------------------
// Cell menu

void TCellEditor::PopupAt(const QPoint &globalPos)
{
    // The record is captured here so the menu's actions still find it if hover changes while the
    // menu is open.
    m_menuRec = HoveredPicture();
    // Rules are set before popping up; aboutToShow calls this again and recomputes the same rules.
    PopupMenu1Popup();
    PopupMenu1->popup(globalPos, PictureLabeling1);
}

void TCellEditor::PopupMenu1Popup()
{
    TAppState &app = m_host.CellApp();
    const PPictureRec rec = MenuPicture();
    TCellMenuRules r;
    // Rules depend on the settings, the grid size and the record, and apply only to a record still
    // in the list.
    if (rec && app.pictures.IndexOf(rec) >= 0) {
        r = CellMenuRules(app.settings, app.state.GridColumns, app.state.GridRows, *rec);
    } else {
        r = TCellMenuRules();
        // Without a record only these three are forced off; the rest keep the defaults of
        // TCellMenuRules.
        r.Multiply = r.InsertBlank = r.Remove = false;  // nothing to act on
    }
    PictureLabeling1->setEnabled(r.ManualLabeling);
    Enlarge1->setEnabled(r.Expand);
    Reduce1->setEnabled(r.Contract);
    Enlargehorizontal1->setEnabled(r.ExpandHorizontal);
    Enlargevertical1->setEnabled(r.ExpandVertical);
    Reducehorizontal1->setEnabled(r.ContractHorizontal);
    Reducevertical1->setEnabled(r.ContractVertical);
    Multiply1->setEnabled(r.Multiply);
    Insertblankcell1->setEnabled(r.InsertBlank);
    Remove1->setEnabled(r.Remove);
}

void TCellEditor::Span(TSpanOp op)
{
    // Every span item acts on the menu's picture and refreshes as EditSpan directs.
    AfterEdit(EditSpan(m_host.CellApp(), UndoStack, MenuPicture(), op));
}

void TCellEditor::Enlarge1Click() { Span(spExpand); }
void TCellEditor::Reduce1Click() { Span(spContract); }
void TCellEditor::Enlargehorizontal1Click() { Span(spExpandHorizontal); }
void TCellEditor::Enlargevertical1Click() { Span(spExpandVertical); }
void TCellEditor::Reducehorizontal1Click() { Span(spContractHorizontal); }
void TCellEditor::Reducevertical1Click() { Span(spContractVertical); }

void TCellEditor::Multiply1Click()
{
    PPictureRec rec = MenuPicture();
    // A record gone from the list is not offered to the dialog.
    if (!rec || m_host.CellApp().pictures.IndexOf(rec) < 0)
        return;
    // The dialog is shown only the file name, not its folder.
    const int n = askCopies(QFileInfo(rec->sourcefilepath).fileName());
    // The dialog ran its own event loop; the page may have been repainted.
    if (n > 0 && m_host.CellApp().pictures.IndexOf(rec) >= 0)
        AfterEdit(EditMultiply(m_host.CellApp(), UndoStack, rec, n));
}

void TCellEditor::Insertblankcell1Click()
{
    AfterEdit(EditInsertBlank(m_host.CellApp(), UndoStack, MenuPicture()));
}

void TCellEditor::Remove1Click()
{
    // If EditRemove throws, r stays crNone, and AfterEdit still runs with it.
    TCellRefresh r = crNone;
    try {
        r = EditRemove(m_host.CellApp(), UndoStack, MenuPicture(),
                       [this](const QString &path, bool marked) {
                           m_host.CellSetFileMark(path, marked);
                       });
    } catch (...) {
        // A failing browser must not stop the layout from being shown anew.
    }
    AfterEdit(r);
}

void TCellEditor::PictureLabeling1Click()
{
    TAppState &app = m_host.CellApp();
    // The default action depends on what the press hit: a margin opens the margins dialog in any
    // page mode.
    if (ClickedObject == poMargin) {
        m_host.OpenMarginsDialog();
        return;
    }
    // Everything below applies only to the columns-and-rows page mode.
    if (app.settings.PageMode != pmColumnsRows)
        return;
    // Only a press on a cell, which resets ClickedObject to poNone, labels a picture.
    const PPictureRec target = ClickedObject == poNone ? MenuPicture() : nullptr;
    if (target) {
        PPictureRec rec = target;
        if (rec->isBlank())
            return;
        // Snapshot taken before the dialog so the change is recorded as one undo step.
        const TCellEditFields before = TCellEditFields::Of(*rec);
        // The dialog runs its own event loop: the page may be repainted
        // meanwhile, so the record is looked up again afterwards.
        if (!editManualLabels(rec) || app.pictures.IndexOf(rec) < 0)
            return;
        RecordFieldsChange(app, UndoStack, rec, before, tr("Manual labeling"));
        // The cell is found again by record, since a repaint during the dialog rebuilds the cache;
        // clearing cellparsed makes the redraw parse the new labels.
        if (const PScreenCellData c = EntryOf(rec)) {
            app.cellCache.HoveredCell = c;
            c->cellparsed = false;
            RedrawHovered(true);
        }
        return;
    }
    // The background dialog opens for the logo, and for the background only when the host reports
    // it has one.
    if (ClickedObject == poLogo || (ClickedObject == poBackground && m_host.CellHasBackground())) {
        m_host.OpenBackgroundDialog();
        return;
    }
    if (ClickedObject == poHeader || ClickedObject == poFooter)
        OpenAutoLabels(ClickedObject == poHeader ? TSettingsForm::tabPageHeader
                                                 : TSettingsForm::tabPageFooter);
}

// The labeling button opens the settings dialog on whichever tab it last showed.
void TCellEditor::bbLabelingClick() { OpenAutoLabels(-1); }

void TCellEditor::OpenAutoLabels(int tab)
{
    TAppState &app = m_host.CellApp();
    if (app.settings.PageMode != pmColumnsRows)
        return;
    // Nothing is refreshed unless the dialog was accepted and the settings changed.
    if (!editAutoLabels(tab))
        return;
    // All cells are marked for reparsing, the preset is flagged modified, and the page is
    // repainted whole.
    app.cellCache.ReParseNeeded();
    m_host.MarkPresetModified();
    m_host.CellRepaint();
}

// ---------------------------------------------------------------------------
// Undo

void TCellEditor::Undo()
{
    if (!UndoStack.canUndo())
        return;
    // A pan still in progress is recorded first, so the undo reverts it rather than the step
    // before it.
    FinishPan();
    UndoStack.undo();
    // An undone command may change order, spans or count, so the whole layout is rebuilt.
    m_host.CellRebuildAndRepaint();
}

void TCellEditor::Redo()
{
    if (!UndoStack.canRedo())
        return;
    UndoStack.redo();
    m_host.CellRebuildAndRepaint();
}

// ---------------------------------------------------------------------------
// Keyboard

PScreenCellData TCellEditor::FocusedCell() const
{
    TAppState &app = m_host.CellApp();
    // Indexes outside the list, including -1, mean no focus.
    if (m_focusIndex < 0 || m_focusIndex >= app.pictures.Count())
        return nullptr;
    // Focus is found again by picture index, so it survives cache rebuilds; the cell must be shown
    // with a non-empty rectangle.
    const PPictureRec rec = app.pictures.Items(m_focusIndex);
    for (int k = 0; k < app.cellCache.Count(); ++k) {
        const PScreenCellData e = app.cellCache.Items(k);
        if (e->AssignedPicRec == rec && e->CellRect.width() > 0 && e->CellRect.height() > 0)
            return e;
    }
    return nullptr;
}

PScreenCellData TCellEditor::TargetCell()
{
    TAppState &app = m_host.CellApp();
    // The focused cell wins, then the hovered one; blank cells or cells with no record give null.
    PScreenCellData c = FocusedCell();
    if (!c)
        c = app.cellCache.HoveredCell;
    if (!c || !c->AssignedPicRec || c->AssignedPicRec->isBlank())
        return nullptr;
    // The target becomes hovered so later edits and RedrawHovered act on it, and its focus
    // rectangle is shown.
    app.cellCache.HoveredCell = c;
    m_focusIndex = app.pictures.IndexOf(c->AssignedPicRec);
    m_focusShown = true;
    return c;
}

void TCellEditor::RotateFocused(bool left)
{
    // During painting nothing is edited, but a rotation or zoom in progress would otherwise act on
    // a stale cache.
    if (m_host.CellPainting())
        return;
    if (const PScreenCellData c = TargetCell())
        AfterEdit(EditRotate(m_host.CellApp(), UndoStack, c->AssignedPicRec, left));
    ShowFocus();
}

void TCellEditor::ZoomFocused(int positions)
{
    if (m_host.CellPainting())
        return;
    if (const PScreenCellData c = TargetCell()) {
        const int now = ZoomPosition(c->AssignedPicRec->zoomfactor);
        // The position stays within 100 to 400: at 390, +20 gives 400; at 400 already, nothing is
        // edited.
        const int next = std::clamp(now + positions, 100, 400);
        if (next != now)
            AfterEdit(EditZoom(m_host.CellApp(), UndoStack, c->AssignedPicRec, next));
    }
    ShowFocus();
}

void TCellEditor::ShowFocus()
{
    // The focus rectangle appears only after keyboard use and only while its cell is shown.
    const PScreenCellData c = m_focusShown ? FocusedCell() : nullptr;
    if (!c) {
        m_focusOutline->hide();
        return;
    }
    // Inset by one pixel so it sits inside the hover outline rather than on it.
    m_focusOutline->ShowAround(m_host.CellFromBitmap(c->CellRect).adjusted(1, 1, -1, -1));
}

bool TCellEditor::PaintBoxKeyDown(QKeyEvent *e)
{
    TAppState &app = m_host.CellApp();
    const int key = e->key();
    // The Menu key or Shift+F10 opens the cell menu; any other non-arrow key returns false and is
    // passed on.
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                       key == Qt::Key_Down;
    if (!menuKey && !arrow)
        return false;
    // The cells of this page in list order.
    std::vector<std::pair<int, PScreenCellData>> cells;
    // Cells whose record is not in the list or whose rectangle is empty are skipped.
    for (int k = 0; k < app.cellCache.Count(); ++k) {
        const PScreenCellData c = app.cellCache.Items(k);
        const int i = app.pictures.IndexOf(c->AssignedPicRec);
        if (i >= 0 && c->CellRect.width() > 0 && c->CellRect.height() > 0)
            cells.emplace_back(i, c);
    }
    if (cells.empty())
        return false;
    // Sorting by list index makes the arrows step in picture order, not screen position: with
    // indices 3, 4 and 7 and focus on 4, Right moves to 7 and stays there.
    std::sort(cells.begin(), cells.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    auto pos = std::find_if(cells.begin(), cells.end(),
                            [&](const auto &p) { return p.first == m_focusIndex; });
    if (arrow) {
        // Without a focused cell on this page, any arrow starts at the first cell.
        if (pos == cells.end()) {
            pos = cells.begin();
        } else if (key == Qt::Key_Left || key == Qt::Key_Up) {
            if (pos != cells.begin())
                --pos;
        } else if (pos + 1 != cells.end()) {
            ++pos;
        }
        m_focusIndex = pos->first;
        m_focusShown = true;
        ShowFocus();
        return true;
    }
    // The menu key needs a focused cell on this page.
    if (pos == cells.end())
        return false;
    // The menu acts on the hovered cell: the focused one becomes it.
    HidePanel();
    // The focused cell becomes hovered so the menu and its rules act on it.
    app.cellCache.HoveredCell = pos->second;
    ClickedObject = poNone;
    OutlineHovered();
    const QRect r = m_host.CellFromBitmap(pos->second->CellRect);
    // The menu opens at the cell's center in screen coordinates.
    PopupAt(m_host.CellPaintBox()->mapToGlobal(r.center()));
    return true;
}

bool TCellEditor::eventFilter(QObject *o, QEvent *e)
{
    QWidget *box = m_box;
    if (o != box && o != m_focusPanel) {
        // Any other widget watched is the background around the page.
        if (e->type() == QEvent::Enter)
            glaGradientMouseEnter();
        return QObject::eventFilter(o, e);
    }
    // Mouse and context-menu events are handled only for the paint box itself.
    if (o == box) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            PaintBoxMouseDown(static_cast<QMouseEvent *>(e));
            break;
        case QEvent::MouseMove:
            PaintBoxMouseMove(static_cast<QMouseEvent *>(e));
            break;
        case QEvent::MouseButtonRelease:
            PaintBoxMouseUp(static_cast<QMouseEvent *>(e));
            break;
        case QEvent::MouseButtonDblClick:
            PaintBoxDblClick(static_cast<QMouseEvent *>(e));
            break;
        case QEvent::Leave:
            // The cell menu taking the mouse is no leaving.
            if (!PopupMenu1->isVisible())
                glaGradientMouseEnter();
            break;
        case QEvent::ContextMenu:
            // A right press has opened the menu already; only the keyboard's
            // menu request is handled here.
            if (static_cast<QContextMenuEvent *>(e)->reason() == QContextMenuEvent::Keyboard) {
                // A keyboard context-menu request is turned into a Menu key press so it takes the
                // same path as the key.
                QKeyEvent k(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
                PaintBoxKeyDown(&k);
            }
            // The event is consumed either way, so no other context menu opens.
            return true;
        default:
            break;
        }
    }
    // Key presses on the box or the focus panel are consumed only when PaintBoxKeyDown handled
    // them.
    if (e->type() == QEvent::KeyPress)
        return PaintBoxKeyDown(static_cast<QKeyEvent *>(e));
    return QObject::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// The layout window as host

TPictureSource *TLayoutForm::CellPictureSource()
{
    // The decoder member is what RedrawHovered passes along when redrawing a cell.
    return m_decoder;
}
