#pragma once
// Editing single cells on the layout window's preview: hover outline and the
// command panel, panning by dragging, the cell menu, double clicks by page
// object, the keyboard focus cell and undo / redo.
//
// TCellEditor holds no layout logic: it finds the cell under the mouse,
// calls the cell edits of the engine (engine/celledit.h) and asks its host,
// the layout window, to redraw one cell or to rebuild and repaint the page.
#include "engine/celledit.h"
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>
#include <functional>

class QAction;
class QDialog;
class TPictureSource;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QLabel;
class QMouseEvent;
class QWidget;
class TCellOutline;
class TCommandPanel;

// What cell editing needs from the window that shows the preview.
class TCellEditHost {
public:
    virtual ~TCellEditHost() = default;
    virtual TAppState &CellApp() = 0;
    // The layout window: owner of dialogs and menus, and the window that
    // must be active for hover feedback.
    virtual QWidget *CellWindow() = 0;
    // The paint box showing the page bitmap, and the panel that takes the
    // keyboard focus when the preview is clicked (may be the same widget).
    virtual QWidget *CellPaintBox() = 0;
    virtual QWidget *CellFocusPanel() = 0;
    // The page bitmap, and the page as it was before the cells were drawn
    // (null when a plain paper colour is under the cells).
    virtual QImage &CellPageBitmap() = 0;
    virtual const QImage *CellUnderlay() = 0;
    // The area inside the margins on the page bitmap.
    virtual QRect CellMarginRect() = 0;
    // A page painting is in progress.
    virtual bool CellPainting() = 0;
    // Paint-box coordinates to page-bitmap pixels and back.
    virtual QPoint CellToBitmap(const QPoint &boxPos) = 0;
    virtual QRect CellFromBitmap(const QRect &bitmapRect) = 0;
    // Shows a changed part of the page bitmap.
    virtual void CellUpdateBox(const QRect &bitmapRect) = 0;
    // Rebuilds the page assignment and repaints the page.
    virtual void CellRebuildAndRepaint() = 0;
    // Repaints the page (captions changed).
    virtual void CellRepaint() = 0;
    virtual void DisplayCellSize() = 0;
    virtual void DisplayPictureSize() = 0;
    // A scaled background picture is drawn under the page.
    virtual bool CellHasBackground() = 0;
    virtual void MarkPresetModified() = 0;
    // Dialogs of the window's own buttons.
    virtual void OpenMarginsDialog() = 0;
    virtual void OpenBackgroundDialog() = 0;
    // Sets the browser's check mark of a file (removal and its undo).
    virtual void CellSetFileMark(const QString &sourcePath, bool marked) = 0;
    // Where a sharper picture for a magnified cell is asked for. The
    // preview's decoder answers later, on the user-interface thread, and
    // the window draws the picture when it arrives.
    virtual TPictureSource *CellPictureSource() = 0;
    // Runs one of the editor's dialogs (`run` shows it and returns its
    // result), so that the window can put its own dialog runner in between.
    virtual int CellRunDialog(QDialog * /*dialog*/, const std::function<int()> &run) { return run(); }
};

class TCellEditor : public QObject {
    Q_OBJECT
public:
    explicit TCellEditor(TCellEditHost &host, QObject *parent = nullptr);
    ~TCellEditor() override;

    // The page object under the last press, and where it was (paint-box
    // coordinates; during a pan the position of the last pan step).
    TPageObject ClickedObject = poNone;
    QPoint mousepos;

    TCommandPanel *paCommand = nullptr;
    QTimer *tmCommand = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *PictureLabeling1 = nullptr;
    QAction *Enlarge1 = nullptr, *Reduce1 = nullptr;
    QAction *Enlargehorizontal1 = nullptr, *Enlargevertical1 = nullptr;
    QAction *Reducehorizontal1 = nullptr, *Reducevertical1 = nullptr;
    QAction *Multiply1 = nullptr, *Insertblankcell1 = nullptr, *Remove1 = nullptr;
    QAction *acUndo = nullptr, *acRedo = nullptr;
    QUndoStack UndoStack;

    // Dialogs; the defaults open the program's own, tests replace them.
    // Number of copies for a picture file name, 0 when cancelled.
    std::function<int(const QString &fileName)> askCopies;
    // Manual labels of one picture; true after OK (the record is updated).
    std::function<bool(PPictureRec rec)> editManualLabels;
    // The auto-labeling dialog opened on tab 0..3 (page header, page footer,
    // cell header, cell footer; -1 keeps the last tab); true when OK changed
    // the settings.
    std::function<bool(int tab)> editAutoLabels;
    // An information message.
    std::function<void(const QString &text)> showInformation;

    // The cell the keyboard focus rectangle is on: a picture list index, or
    // -1.
    int FocusIndex() const { return m_focusIndex; }

    // The page is about to be painted anew: hover, outline and panel go.
    void BeginRepaint();
    // The page was painted: the focus rectangle is drawn again.
    void EndRepaint();
    // The picture list was replaced from outside (browser, project): the
    // undo history pointed at its old records and is dropped.
    void ClearHistory();

    bool eventFilter(QObject *o, QEvent *e) override;

public slots:
    void PaintBoxMouseDown(QMouseEvent *e);
    void PaintBoxMouseMove(QMouseEvent *e);
    void PaintBoxMouseUp(QMouseEvent *e);
    void PaintBoxDblClick(QMouseEvent *e);
    void glaGradientMouseEnter();
    void tmCommandTimer();
    void PopupMenu1Popup();
    void PictureLabeling1Click();
    void Enlarge1Click();
    void Reduce1Click();
    void Enlargehorizontal1Click();
    void Enlargevertical1Click();
    void Reducehorizontal1Click();
    void Reducevertical1Click();
    void Multiply1Click();
    void Insertblankcell1Click();
    void Remove1Click();
    void sbMoveBackClick();
    void sbMoveForthClick();
    void sbRotateLeftClick();
    void sbRotateRightClick();
    void tbZoomfactorChange(int position);
    void tbZoomfactorEnter();
    void sbPopupClick();
    void bbLabelingClick();
    void Undo();
    void Redo();
    // Turns or zooms the picture of the cell the keyboard focus is on (or,
    // without one, the hovered cell): the commands of the cell's panel.
    void RotateFocused(bool left);
    void ZoomFocused(int positions);
    // A cell drag is in progress (the pointer has left its start).
    bool Dragging() const { return m_dragging; }
    // Keyboard: arrows move the focus rectangle, the menu key opens the cell
    // menu on the focused cell. True when the key was used.
    bool PaintBoxKeyDown(QKeyEvent *e);

private:
    PPictureRec HoveredPicture() const;
    // The picture the cell menu was opened for (the menu takes the mouse
    // away from the preview, which ends the hover).
    PPictureRec MenuPicture() const;
    PScreenCellData EntryOf(const TPictureRec *rec) const;
    void HidePanel();
    void LeaveCells();
    void OutlineHovered();
    void RedrawHovered(bool reparse);
    void AfterEdit(TCellRefresh r);
    void Span(TSpanOp op);
    void PopupAt(const QPoint &globalPos);
    void OpenAutoLabels(int tab);
    void FinishPan();
    // Dragging a cell onto another moves its picture there.
    void DragTo(const QPoint &boxPos);
    void EndDrag(const QPoint &boxPos, bool drop);
    void ShowFocus();
    PScreenCellData FocusedCell() const;
    // The focused cell made the hovered one, for the commands that act on
    // it; null when neither is there.
    PScreenCellData TargetCell();
    void RetranslateUi();

    TCellEditHost &m_host;
    QPointer<QWidget> m_box, m_focusPanel;  // the widgets whose events are watched
    TCellOutline *m_hoverOutline = nullptr;
    TCellOutline *m_focusOutline = nullptr;
    int m_focusIndex = -1;
    bool m_focusShown = false;  // the keyboard has been used since the last click
    // Pan in progress: the picture and its fields when the press began.
    PPictureRec m_panRec = nullptr;
    TCellEditFields m_panBefore;
    // A cell being dragged to another place: its record, and whether the
    // pointer has gone far enough for it to count as a drag.
    PPictureRec m_dragRec = nullptr;
    bool m_dragging = false;
    TCellOutline *m_dropOutline = nullptr;
    QLabel *m_dragGhost = nullptr;
    PPictureRec m_menuRec = nullptr;
};
