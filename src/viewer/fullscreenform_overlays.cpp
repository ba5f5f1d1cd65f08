// The viewer's menus, keys and mouse, its floating panels (file name, file
// data, navigation with the counter and slideshow controls, print mark),
// the idle hiding of cursor and controls, the slideshow and the settings it
// keeps.
#include "base/basetypes.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/shelllist.h"
#include "engine/appstate.h"
#include "platform/fileinfo.h"
#include "storage/settingscatalog.h"
#include "viewer/fullscreenform.h"
#include "viewer/overlaypanel.h"
#include "viewer/pictureview.h"
#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Uses the icon theme's icon named `theme`, falling back to the SVG named `file` in the viewer's
// resource folder when the theme has none.
QIcon ViewerIcon(const char *theme, const char *file)
{
    return QIcon::fromTheme(QLatin1String(theme),
                            QIcon(QStringLiteral(":/icons/viewer/%1.svg").arg(QLatin1String(file))));
}

// A flat 24-pixel tool button that never takes keyboard focus, so a click leaves focus on the
// picture view whose keys the event filter handles. The arrow cursor keeps the open hand, which
// `watch` sets on the panels, from showing over the buttons.
QToolButton *MakeButton(const QString &name, const QIcon &icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

// The application's font at a fixed 12-pixel size, bold for the file name and counter.
QFont PanelFont(bool bold)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

}  // namespace

// ---------------------------------------------------------------- menus

void TFullScreenForm::createMenu()
{
    // Builds the context menu, the two panel menus, the default colour picker and both timers.
    // readViewerSettings and the key and mouse handlers use the actions and timers made here, so
    // this must run before them.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one action to `menu` and returns it. With a null `slot` nothing is connected here; the
    // four Show actions get their own checked-state handlers further down.
    auto add = [this](QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                      void (TFullScreenForm::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        // The keys are handled by the window itself (they are shown here);
        // the shortcut is live only inside the open menu.
        a->setShortcut(key);
        // WidgetShortcut keeps these sequences from firing as application shortcuts while the
        // viewer is open; handleKey does the real work, and the menu only displays the keys.
        a->setShortcutContext(Qt::WidgetShortcut);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    Forward1 = add(PopupMenu1, "Forward1", tr("Next"), Qt::Key_PageDown, &TFullScreenForm::Forward1Click);
    Back1 = add(PopupMenu1, "Back1", tr("Previous"), Qt::Key_PageUp, &TFullScreenForm::Back1Click);
    Slideshow1 = add(PopupMenu1, "Slideshow1", tr("Slideshow"), Qt::Key_F8, &TFullScreenForm::StartStop1Click);
    QMenu *view = PopupMenu1->addMenu(tr("View"));
    view->setObjectName(QStringLiteral("View1"));
    ZoomIn1 = add(view, "ZoomIn1", tr("Zoom In [+]"), {}, &TFullScreenForm::ZoomIn1Click);
    ZoomOut1 = add(view, "ZoomOut1", tr("Zoom Out [-]"), {}, &TFullScreenForm::ZoomOut1Click);
    FittoScreen1 = add(view, "FittoScreen1", tr("Fit to Screen"), Qt::Key_0, &TFullScreenForm::FittoScreen1Click);
    OriginalSize1 = add(view, "OriginalSize1", tr("Original Size"), Qt::Key_1, &TFullScreenForm::OriginalSize1Click);
    FillScreen1 = add(view, "FillScreen1", tr("Fill Screen"), Qt::Key_2, &TFullScreenForm::FillScreen1Click);
    view->addSeparator();
    RotateView90Left1 = add(view, "RotateView90Left1", tr("Rotate View Left"), Qt::SHIFT | Qt::Key_Tab,
                            &TFullScreenForm::RotateView90Left1Click);
    RotateView90Right1 = add(view, "RotateView90Right1", tr("Rotate View Right"), Qt::Key_Tab,
                             &TFullScreenForm::RotateView90Right1Click);
    QMenu *show = PopupMenu1->addMenu(tr("Show"));
    show->setObjectName(QStringLiteral("Options1"));
    ShowFilename1 = add(show, "ShowFilename1", tr("Filename"), Qt::Key_F1, nullptr);
    ShowFileData1 = add(show, "ShowFileData1", tr("File data"), Qt::Key_F2, nullptr);
    ShowPrintMark1 = add(show, "ShowPrintMark1", tr("Print mark"), Qt::Key_F6, nullptr);
    ShowNavButtons1 = add(show, "ShowNavButtons1", tr("Navigation buttons"), Qt::Key_F7, nullptr);
    // Checkable, so `triggered(bool)` carries the new state to the handlers below, and `trigger()`
    // from F1, F2, F6, F7 or a panel's Hide item flips it.
    for (QAction *a : {ShowFilename1, ShowFileData1, ShowPrintMark1, ShowNavButtons1})
        a->setCheckable(true);
    show->addSeparator();
    RestoreDefaultPosition1 = add(show, "RestoreDefaultPosition1", tr("Restore default position"), {},
                                  &TFullScreenForm::RestoreDefaultPosition1Click);
    PopupMenu1->addSeparator();
    Markforprinting1 = add(PopupMenu1, "Markforprinting1", tr("Mark for Printing"), Qt::Key_F12,
                           &TFullScreenForm::Markforprinting1Click);
    Delete1 = add(PopupMenu1, "Delete1", tr("Delete"), QKeySequence::Delete, &TFullScreenForm::Delete1Click);
    PopupMenu1->addSeparator();
    ExitFullscreenMode1 = add(PopupMenu1, "ExitFullscreenMode1", tr("Close"), Qt::Key_Escape,
                              &TFullScreenForm::ExitFullscreenMode1Click);

    // Stores the choice in the shared preferences. Showing goes through ShowFileInfo, which also
    // fills in the text and still hides the panel in second-screen mode.
    connect(ShowFilename1, &QAction::triggered, this, [this](bool on) {
        m_app.prefs.ShowFilename = on;
        if (on)
            ShowFileInfo(ImageEnView1->FileName(), sourcefilename);
        else
            paFilename->hide();
    });
    connect(ShowFileData1, &QAction::triggered, this, [this](bool on) {
        m_app.prefs.ShowFileData = on;
        if (on)
            ShowFileInfo(ImageEnView1->FileName(), sourcefilename);
        else
            paFiledata->hide();
    });
    connect(ShowPrintMark1, &QAction::triggered, this, [this](bool on) {
        m_app.prefs.ShowPrintMark = on;
        paPrint->setVisible(on);
    });
    // This state is not written to the preferences; writeViewerSettings saves the check state
    // instead. While the controls sleep the panel stays hidden, and WakeControls shows it again
    // from the check state.
    connect(ShowNavButtons1, &QAction::triggered, this, [this](bool on) { paControl->setVisible(on && !sleepCursor); });

    // The slots capture the address of the panel member rather than its value, so they use
    // whatever panel the member holds when they are triggered, even if the panel is created after
    // this menu.
    auto panelMenu = [this](const char *name, TOverlayPanel *&panel, QAction *&color, QAction *&transparent,
                            QAction *&hide, QAction *showItem) {
        QMenu *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        color = menu->addAction(tr("Background Color..."));
        transparent = menu->addAction(tr("Transparent"));
        transparent->setCheckable(true);
        hide = menu->addAction(tr("Hide"));
        TOverlayPanel **p = &panel;
        connect(color, &QAction::triggered, this, [this, p] { panelColor(*p); });
        connect(transparent, &QAction::triggered, this, [this, p](bool on) { setPanelTransparent(*p, on); });
        // Hide only unchecks the matching Show action through `trigger()`, so the preference and
        // visibility change exactly as with F1 or F2. When the action is already unchecked nothing
        // happens.
        connect(hide, &QAction::triggered, showItem, [showItem] {
            if (showItem->isChecked())
                showItem->trigger();
        });
        return menu;
    };
    FilenameMenu = panelMenu("FilenameMenu", paFilename, miFilenameColor, miFilenameTransparent, miFilenameHide,
                             ShowFilename1);
    FiledataMenu = panelMenu("FiledataMenu", paFiledata, miFiledataColor, miFiledataTransparent, miFiledataHide,
                             ShowFileData1);
    miFilenameColor->setObjectName(QStringLiteral("miFilenameColor"));
    miFilenameTransparent->setObjectName(QStringLiteral("miFilenameTransparent"));
    miFilenameHide->setObjectName(QStringLiteral("miFilenameHide"));
    miFiledataColor->setObjectName(QStringLiteral("miFiledataColor"));
    miFiledataTransparent->setObjectName(QStringLiteral("miFiledataTransparent"));
    miFiledataHide->setObjectName(QStringLiteral("miFiledataHide"));

    // The default picker is the standard colour dialog; an invalid result, meaning cancelled,
    // leaves the panel colour unchanged in panelColor.
    pickColor = [this](const QColor &initial) {
        return QColorDialog::getColor(initial, this, tr("Background Color"));
    };

    // Slideshow timer. Each timeout moves one step forward from `cf` and loads that picture. Its
    // interval comes from the settings or the duration box, in milliseconds.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] {
        step = 1;
        cf = GetNextIndex(cf, 1);
        LoadPicture(true);
    });
    // Idle timer: single-shot, 5 s. WakeControls restarts it on each activity. When it fires, the
    // navigation panel hides and `sleepCursor` is set for UpdateViewCursor, unless the user is
    // typing in the duration box.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, [this] {
        if (seDuration->hasFocus())
            return;
        sleepCursor = true;
        paControl->hide();
        UpdateViewCursor();
    });
}

void TFullScreenForm::contextMenuEvent(QContextMenuEvent *e)
{
    // No context menu while the duration box has keyboard focus.
    if (seDuration->hasFocus())
        return;
    PopupMenu1->popup(e->globalPos());
}

// Keeps the panel menu in step with the panel: the Transparent item is checked, and Background
// Color is disabled while the panel is transparent. Any panel other than paFilename is treated as
// the file data panel.
void TFullScreenForm::setPanelTransparent(TOverlayPanel *panel, bool on)
{
    panel->SetTransparent(on);
    QAction *color = panel == paFilename ? miFilenameColor : miFiledataColor;
    QAction *transparent = panel == paFilename ? miFilenameTransparent : miFiledataTransparent;
    transparent->setChecked(on);
    color->setEnabled(!on);
}

void TFullScreenForm::panelColor(TOverlayPanel *panel)
{
    const QColor c = pickColor(panel->Color());
    if (c.isValid())
        panel->SetColor(c);
}

// ---------------------------------------------------------------- keys and mouse

bool TFullScreenForm::handleKey(QKeyEvent *e)
{
    // Returns true when the key was consumed; false lets the caller pass it on. Pressing Shift
    // enters zoom-rectangle mode. The mode check makes auto-repeated Shift presses do nothing
    // after the first, and the Shift release is handled in eventFilter.
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->key()) {
    case Qt::Key_Shift:
        if (ImageEnView1->MouseMode() != TPictureView::mmZoomRect) {
            ImageEnView1->SetMouseMode(TPictureView::mmZoomRect);
            ImageEnView1->setCursor(Qt::CrossCursor);
            WakeControls();
            autoFitOff();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
    case Qt::Key_Back:
        Back1Click();
        return true;
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_Forward:
        Forward1Click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // When the view reports BeyondIdeal, the arrows scroll the picture by 20 pixels along
        // their own axis (Left moves x by -20, Up moves y by -20). Otherwise Left and Up go to the
        // previous picture.
        if (ImageEnView1->BeyondIdeal())
            ImageEnView1->ScrollBy(e->key() == Qt::Key_Left ? -20 : 0, e->key() == Qt::Key_Up ? -20 : 0);
        else
            Back1Click();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (ImageEnView1->BeyondIdeal())
            ImageEnView1->ScrollBy(e->key() == Qt::Key_Right ? 20 : 0, e->key() == Qt::Key_Down ? 20 : 0);
        else
            Forward1Click();
        return true;
    case Qt::Key_Delete:
        Delete1Click();
        return true;
    case Qt::Key_Plus:
        ZoomIn1Click();
        return true;
    case Qt::Key_Minus:
        ZoomOut1Click();
        return true;
    case Qt::Key_0:
        FittoScreen1Click();
        return true;
    case Qt::Key_1:
        OriginalSize1Click();
        return true;
    case Qt::Key_2:
        FillScreen1Click();
        return true;
    // Shift+Tab may arrive as Tab with Shift held or as Backtab, so both cases rotate left.
    case Qt::Key_Tab:
        if (mods & Qt::ShiftModifier)
            RotateView90Left1Click();
        else
            RotateView90Right1Click();
        return true;
    case Qt::Key_Backtab:
        RotateView90Left1Click();
        return true;
    case Qt::Key_F8:
        StartStop1Click();
        return true;
    case Qt::Key_F12:
        Markforprinting1Click();
        return true;
    case Qt::Key_F1:
        // Triggering the actions, not calling their handlers directly, flips the check mark and
        // runs the same code as the menu items.
        ShowFilename1->trigger();
        return true;
    case Qt::Key_F2:
        ShowFileData1->trigger();
        return true;
    case Qt::Key_F6:
        ShowPrintMark1->trigger();
        return true;
    case Qt::Key_F7:
        ShowNavButtons1->trigger();
        return true;
    default:
        return false;
    }
}

// `downX` has three states: -1 means no left press, a value of 0 or more is the x of the left
// press, and -2 means a swipe already changed the picture during this press. Most cases return
// false so the view still gets the event.
bool TFullScreenForm::handleMouse(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            close();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::BackButton) {
            Back1Click();
            return true;
        }
        if (e->button() == Qt::ForwardButton) {
            Forward1Click();
            return true;
        }
        if (e->button() == Qt::LeftButton)
            downX = int(e->position().x());
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const int x = int(e->position().x()), y = int(e->position().y());
        // Repeated events at the same place are not movements.
        if (x == m_lastX && y == m_lastY)
            return false;
        m_lastX = x;
        m_lastY = y;
        // Movement without a left press in progress wakes the hidden controls.
        if (downX == -1) {
            WakeControls();
            return false;
        }
        // A left-button swipe of more than 100 pixels changes the picture, but only in pan mode
        // and when the picture does not need panning. For example, a press at x=500 and a move to
        // x=399 goes forward. Setting `downX` to -2 allows one change per press.
        if (downX >= 0 && (e->buttons() & Qt::LeftButton) && !ImageEnView1->BeyondIdeal() &&
            ImageEnView1->MouseMode() == TPictureView::mmPan) {
            if (x < downX - 100) {
                downX = -2;
                Forward1Click();
            } else if (x > downX + 100) {
                downX = -2;
                Back1Click();
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        // A release that ends a swipe does not wake the controls; any release resets the press
        // state.
        if (downX != -2)
            WakeControls();
        downX = -1;
        return false;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        const int delta = e->angleDelta().y();
        // A purely horizontal wheel event is swallowed without effect.
        if (delta == 0)
            return true;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // The wheel zooms when the preference is on, when Ctrl is held, or in Shift zoom mode.
        // Each notch multiplies the zoom by 1.1 or 0.9 about the pointer. The checks happen before
        // the step, so 395 % can still reach 434.5 %.
        if (m_app.prefs.MouseWheelZoom || ctrl || ImageEnView1->MouseMode() == TPictureView::mmZoomRect) {
            autoFitOff();
            const double z = ImageEnView1->Zoom();
            if (delta > 0 && z < 400)
                ImageEnView1->ZoomAt(z * 1.1, e->position());
            else if (delta < 0 && z > 10)
                ImageEnView1->ZoomAt(z * 0.9, e->position());
            // Zooming in may go past the reduced decode, so the full resolution is requested.
            if (delta > 0)
                ReloadFullResolution();
        } else if (delta > 0) {
            // In browsing mode, wheel up goes back and wheel down goes forward.
            Back1Click();
        } else {
            Forward1Click();
        }
        return true;
    }
    case QEvent::Leave:
        // When the pointer leaves the view, for example onto a panel, the controls come back and
        // the idle timer stops, so they do not hide while the pointer is elsewhere.
        if (sleepCursor) {
            sleepCursor = false;
            paControl->setVisible(ShowNavButtons1->isChecked());
        }
        Timer2->stop();
        UpdateViewCursor();
        return false;
    default:
        return false;
    }
}

// Serves two roles: the picture view's keys, wheel and mouse, and dragging the overlay panels by
// themselves or by their labels.
bool TFullScreenForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImageEnView1) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel) {
            // `modifiers()` reads `m_eventMods` while the depth is above zero. The counter allows
            // for a command that handles another event before returning.
            ++m_eventDepth;
            m_eventMods = static_cast<QInputEvent *>(event)->modifiers();
            const bool done = event->type() == QEvent::KeyPress ? handleKey(static_cast<QKeyEvent *>(event))
                                                                : handleMouse(event);
            --m_eventDepth;
            return done;
        }
        // Releasing Shift leaves zoom-rectangle mode for pan mode. The cursor update and the idle
        // timer wait while a picture is loading or the buffer is awaited.
        if (event->type() == QEvent::KeyRelease) {
            auto *e = static_cast<QKeyEvent *>(event);
            if (!(e->modifiers() & Qt::ShiftModifier) &&
                ImageEnView1->MouseMode() == TPictureView::mmZoomRect) {
                ImageEnView1->SetMouseMode(TPictureView::mmPan);
                if (!isLoadingImage && !isWaitingForBuffer) {
                    UpdateViewCursor();
                    Timer2->start();
                }
            }
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's own keys come before any shortcut of the program.
            event->accept();
            return true;
        }
        return handleMouse(event);
    }
    // Dragging the panels (a press on a label counts as one on its panel).
    QWidget *w = qobject_cast<QWidget *>(watched);
    QWidget *panel = nullptr;
    // Panels are children of the window and labels are children of panels, so walking up to the
    // window finds the panel under a press on a label.
    for (QWidget *p = w; p && p != this; p = p->parentWidget())
        if (p == paFilename || p == paFiledata || p == paControl)
            panel = p;
    if (!panel)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // A right press on the file name or file data panel opens its menu. On the navigation
        // panel it is consumed without a menu.
        if (e->button() == Qt::RightButton) {
            if (panel == paFilename)
                FilenameMenu->popup(e->globalPosition().toPoint());
            else if (panel == paFiledata)
                FiledataMenu->popup(e->globalPosition().toPoint());
            return true;
        }
        if (e->button() != Qt::LeftButton)
            return false;
        // Works in device pixels. `m_move` is the offset from the snapped press point to the
        // panel's top-left, so the panel then moves in whole grid steps. For example, at ratio 1
        // with the panel at (10,5) and a press at (103,48), the snapped point is (105,50) and
        // `m_move` is (-95,-45).
        const qreal dpr = devicePixelRatioF();
        const QPoint g = (e->globalPosition() * dpr).toPoint();
        QPoint snapped(SnapToGrid(g.x()), SnapToGrid(g.y()));
        if (panel == paFiledata)
            snapped = QPoint(int(std::nearbyint(g.x() / 5.0)) * 5, int(std::nearbyint(g.y() / 5.0)) * 5);
        const QPoint pos = (QPointF(panel->pos()) * dpr).toPoint();
        m_dragPanel = panel;
        m_move = pos - snapped;
        return true;
    }
    if (event->type() == QEvent::MouseMove && m_dragPanel == panel) {
        auto *e = static_cast<QMouseEvent *>(event);
        const qreal dpr = devicePixelRatioF();
        const QPoint g = (e->globalPosition() * dpr).toPoint();
        // Continuing the example, a pointer at (131,48) gives snap(36)=35 and snap(3)=5, so the
        // panel goes to (35,5).
        const QPoint device(SnapToGrid(m_move.x() + g.x()), SnapToGrid(m_move.y() + g.y()));
        panel->move((QPointF(device) / dpr).toPoint());
        // The name and data panels store their left and top. The navigation panel stores its
        // distance from the right and bottom edges, so it stays anchored to the bottom-right
        // corner on another monitor size. `refMonPPI` records the density these numbers were taken
        // at.
        if (panel == paFilename) {
            filenamePosLeft = device.x();
            filenamePosTop = device.y();
        } else if (panel == paFiledata) {
            filedataPosLeft = device.x();
            filedataPosTop = device.y();
        } else {
            navPosFromRight = int(std::lround(width() * dpr)) - device.x();
            navPosFromBottom = int(std::lround(height() * dpr)) - device.y();
        }
        refMonPPI = WindowPPI();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_dragPanel == panel) {
        m_dragPanel = nullptr;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFullScreenForm::keyPressEvent(QKeyEvent *e)
{
    // Keys that reach the window itself, not the view, get the same modifier bookkeeping and
    // handling as in eventFilter.
    ++m_eventDepth;
    m_eventMods = e->modifiers();
    const bool done = handleKey(e);
    --m_eventDepth;
    if (!done)
        QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- panels

void TFullScreenForm::createOverlays()
{
    // Each panel and its labels are filtered for dragging. The open hand cursor shows that they
    // can be dragged.
    auto watch = [this](QWidget *w) {
        w->installEventFilter(this);
        w->setCursor(Qt::OpenHandCursor);
    };
    paFilename = new TOverlayPanel(QStringLiteral("paFilename"), this);
    auto *fl = new QHBoxLayout(paFilename);
    fl->setContentsMargins(6, 3, 6, 3);
    laFilename = new TShadowLabel(QStringLiteral("laFilename"), paFilename);
    laFilename->setFont(PanelFont(true));
    fl->addWidget(laFilename);
    watch(paFilename);
    watch(laFilename);

    paFiledata = new TOverlayPanel(QStringLiteral("paFiledata"), this);
    auto *dl = new QVBoxLayout(paFiledata);
    dl->setContentsMargins(6, 3, 6, 3);
    dl->setSpacing(0);
    laFiledate = new TShadowLabel(QStringLiteral("laFiledate"), paFiledata);
    laFiletime = new TShadowLabel(QStringLiteral("laFiletime"), paFiledata);
    laSize = new TShadowLabel(QStringLiteral("laSize"), paFiledata);
    for (QLabel *l : {laFiledate, laFiletime, laSize}) {
        l->setFont(PanelFont(false));
        dl->addWidget(l);
        watch(l);
    }
    watch(paFiledata);

    const QColor blueGrey = ColorFromTColor(14933717);
    paControl = new TOverlayPanel(QStringLiteral("paControl"), this);
    paControl->SetColor(blueGrey);
    auto *cl = new QHBoxLayout(paControl);
    cl->setContentsMargins(4, 2, 4, 2);
    cl->setSpacing(2);
    sbBack = MakeButton(QStringLiteral("sbBack"), ViewerIcon("go-previous", "back"), paControl);
    sbBack->setToolTip(tr("Previous"));
    auto *number = new TShadowLabel(QStringLiteral("laNumber"), paControl);
    laNumber = number;
    laNumber->setFont(PanelFont(true));
    laNumber->setAlignment(Qt::AlignCenter);
    // Dark on the light panel: white would not read there.
    number->SetShadow(false);
    QPalette numberPalette = laNumber->palette();
    numberPalette.setColor(QPalette::WindowText, QColor(0x30, 0x34, 0x3a));
    laNumber->setPalette(numberPalette);
    // Sample text before the first picture. The minimum width fits "9999/9999", the widest form
    // with a slash that CounterText gives, so the counter width stays put as the numbers change.
    laNumber->setText(QStringLiteral("999 / 999"));
    laNumber->setMinimumWidth(QFontMetrics(laNumber->font()).horizontalAdvance(QStringLiteral("9999/9999")) + 8);
    sbForward = MakeButton(QStringLiteral("sbForward"), ViewerIcon("go-next", "forward"), paControl);
    sbForward->setToolTip(tr("Next"));
    sbStart = MakeButton(QStringLiteral("sbStart"), ViewerIcon("media-playback-start", "play"), paControl);
    sbStart->setToolTip(tr("Start the slideshow"));
    sbStop = MakeButton(QStringLiteral("sbStop"), ViewerIcon("media-playback-pause", "pause"), paControl);
    sbStop->setToolTip(tr("Stop the slideshow"));
    sbStop->hide();
    // One to 60 seconds per picture. It is visible only during a slideshow, and each change sets
    // Timer1 to the value times 1000 ms.
    seDuration = new QSpinBox(paControl);
    seDuration->setObjectName(QStringLiteral("seDuration"));
    seDuration->setRange(1, 60);
    seDuration->setSuffix(tr(" s"));
    seDuration->setToolTip(tr("Seconds per picture"));
    seDuration->hide();
    seDuration->setCursor(Qt::IBeamCursor);
    for (QWidget *w : {static_cast<QWidget *>(sbBack), static_cast<QWidget *>(laNumber),
                       static_cast<QWidget *>(sbForward), static_cast<QWidget *>(sbStart),
                       static_cast<QWidget *>(sbStop), static_cast<QWidget *>(seDuration)})
        cl->addWidget(w);
    watch(paControl);
    watch(laNumber);
    connect(sbBack, &QToolButton::clicked, this, &TFullScreenForm::Back1Click);
    connect(sbForward, &QToolButton::clicked, this, &TFullScreenForm::Forward1Click);
    connect(sbStart, &QToolButton::clicked, this, &TFullScreenForm::StartSlideshow);
    connect(sbStop, &QToolButton::clicked, this, &TFullScreenForm::EndSlideshow);
    connect(seDuration, &QSpinBox::valueChanged, this, [this](int v) { Timer1->setInterval(v * 1000); });

    paPrint = new TOverlayPanel(QStringLiteral("paPrint"), this);
    paPrint->SetColor(blueGrey);
    auto *pl = new QHBoxLayout(paPrint);
    pl->setContentsMargins(4, 2, 4, 2);
    sbPrint = MakeButton(QStringLiteral("sbPrint"), ViewerIcon("document-print", "print"), paPrint);
    sbPrint->setToolTip(tr("Mark for Printing"));
    // The tick button shares the print panel with the print button and starts hidden.
    sbTick = MakeButton(QStringLiteral("sbTick"), QIcon(QStringLiteral(":/icons/viewer/tick.svg")), paPrint);
    sbTick->setToolTip(tr("Marked for printing"));
    sbTick->hide();
    pl->addWidget(sbPrint);
    pl->addWidget(sbTick);
    connect(sbPrint, &QToolButton::clicked, this, &TFullScreenForm::sbPrintClick);
    connect(sbTick, &QToolButton::clicked, this, &TFullScreenForm::sbTickClick);
    // Sizes the panels so that PlaceOverlays can use their widths and heights.
    for (TOverlayPanel *p : {paFilename, paFiledata, paControl, paPrint})
        p->adjustSize();
}

int TFullScreenForm::WindowPPI() const
{
    // For example, a device pixel ratio of 1.5 gives 144.
    return int(std::lround(96 * devicePixelRatioF()));
}

int TFullScreenForm::SnapToGrid(int a) const
{
    return SnapToGridAt(a, WindowPPI());
}

int SnapToGridAt(int a, int ppi)
{
    // The grid step is 5 pixels at 96 ppi, scaled and at least 1. At 144 ppi, 7.5 rounds to 8
    // under the default half-to-even rounding. At 96 ppi, a=13 gives 2.6, which rounds to 3, so
    // the result is 15; a=-7 gives -5.
    const int g = std::max(1, int(std::nearbyint(5.0 * ppi / 96.0)));
    return int(std::nearbyint(double(a) / g)) * g;
}

int ScalePanelPos(int v, int ppi, int refPPI)
{
    // A zero or negative `refPPI` counts as 1. For example, v=30 taken at 96 ppi becomes 45 at 144
    // ppi.
    return int(std::nearbyint(double(v) * ppi / std::max(1, refPPI)));
}

// Places all four panels in device pixels and divides by the ratio only to move them. Stored
// positions are rescaled from `refMonPPI` to the current density and snapped, and `refMonPPI` is
// then set to that density, so a second call with the same density leaves them unchanged.
void TFullScreenForm::PlaceOverlays()
{
    for (TOverlayPanel *p : {paFilename, paFiledata, paControl, paPrint})
        p->adjustSize();
    const int ppi = WindowPPI();
    const qreal dpr = devicePixelRatioF();
    const int W = int(std::lround(width() * dpr)), H = int(std::lround(height() * dpr));
    auto dev = [dpr](int v) { return int(std::lround(v * dpr)); };
    auto place = [dpr](QWidget *w, int x, int y) { w->move((QPointF(x, y) / dpr).toPoint()); };
    filenamePosTop = SnapToGridAt(ScalePanelPos(filenamePosTop, ppi, refMonPPI), ppi);
    filenamePosLeft = SnapToGridAt(ScalePanelPos(filenamePosLeft, ppi, refMonPPI), ppi);
    filedataPosTop = SnapToGridAt(ScalePanelPos(filedataPosTop, ppi, refMonPPI), ppi);
    filedataPosLeft = SnapToGridAt(ScalePanelPos(filedataPosLeft, ppi, refMonPPI), ppi);
    place(paFilename, filenamePosLeft, filenamePosTop);
    place(paFiledata, filedataPosLeft, filedataPosTop);
    // The print panel sits in the bottom-right corner with a 10-pixel margin at 96 ppi.
    const int margin = 10 * ppi / 96;
    const int printW = dev(paPrint->width()), printH = dev(paPrint->height());
    place(paPrint, W - printW - margin, H - printH - margin);
    // A stored distance of zero means the default place: the bottom margin, and left of the print
    // panel with a 20-pixel gap. For example, at 96 ppi with W=1920, a 200-pixel navigation panel
    // and a 60-pixel print panel, x = 1920 - 200 - 60 - 20 = 1640, already on the grid.
    const int navTop = navPosFromBottom != 0 ? SnapToGridAt(H - ScalePanelPos(navPosFromBottom, ppi, refMonPPI), ppi)
                                             : SnapToGridAt(H - dev(paControl->height()) - margin, ppi);
    const int navLeft = navPosFromRight != 0
                            ? SnapToGridAt(W - ScalePanelPos(navPosFromRight, ppi, refMonPPI), ppi)
                            : SnapToGridAt(W - dev(paControl->width()) - printW - 20 * ppi / 96, ppi);
    // Stored distances are recomputed from the snapped position so that they match where the panel
    // actually went.
    if (navPosFromBottom != 0)
        navPosFromBottom = H - navTop;
    if (navPosFromRight != 0)
        navPosFromRight = W - navLeft;
    place(paControl, navLeft, navTop);
    refMonPPI = ppi;
    // Keeps the panels above the picture view.
    for (TOverlayPanel *p : {paFilename, paFiledata, paControl, paPrint})
        p->raise();
}

void TFullScreenForm::RestoreDefaultPosition1Click()
{
    // The defaults are in 96-ppi terms. Zero navigation distances select PlaceOverlays' default
    // corner placement.
    refMonPPI = 96;
    filenamePosTop = 5;
    filenamePosLeft = 10;
    filedataPosTop = 30;
    filedataPosLeft = 10;
    navPosFromBottom = 0;
    navPosFromRight = 0;
    PlaceOverlays();
}

QString TFullScreenForm::PictureCounterText(int Index, int Total) const
{
    // A negative index shows "-" as the position.
    if (Index < 0)
        return CounterText(0, Total);
    // Several selected: the place within the selection. Otherwise the place
    // among the pictures, so that the number never passes the total.
    const QList<int> sel = m_browser.List()->SelectedRows();
    if (sel.size() > 1 && sel.contains(Index))
        return CounterText(int(sel.indexOf(Index)) + 1, Total);
    // Counts the picture items up to and including `Index`. For example, if rows 1 and 3 are not
    // pictures, Index 4 gives 3. When no picture is found, the result is 1.
    int n = 0;
    for (int r = 0; r <= Index && r < m_browser.Model()->Count(); ++r)
        if (isPictureItem(r))
            ++n;
    return CounterText(std::max(n, 1), Total);
}

QString CounterText(int position, int total)
{
    // Zero or negative shows "-".
    const QString a = position <= 0 ? QStringLiteral("-") : QString::number(position);
    const QString b = QString::number(total);
    // `len` is the digit count of both numbers. Below 7 the result is "a / b"; at 7 or 8 it is
    // "a/b", for example 123 and 4567 give "123/4567"; at 9 or more only the position remains.
    const qsizetype len = a.size() + b.size();
    if (len >= 9)
        return a;
    if (len < 7)
        return a + QStringLiteral(" / ") + b;
    return a + QLatin1Char('/') + b;
}

QString FileSizeText(qint64 bytes)
{
    // A negative size shows 0. Rounding is to the nearest kilobyte, half away from zero, so 1536
    // bytes gives "2 KB".
    const qint64 kb = bytes < 0 ? 0 : std::llround(double(bytes) / 1024.0);
    return QLocale().toString(kb) + QStringLiteral(" KB");
}

void TFullScreenForm::ShowFileInfo(const QString &FileName, const QString &DisplayName)
{
    // In second-screen mode both file panels stay hidden whatever the Show settings are.
    if (SecondScreenMode) {
        paFilename->hide();
        paFiledata->hide();
        return;
    }
    if (ShowFilename1->isChecked()) {
        laFilename->setText(DisplayName);
        paFilename->adjustSize();
        paFilename->show();
    } else {
        paFilename->hide();
    }
    if (ShowFileData1->isChecked()) {
        laSize->setText(FileSizeText(GetFileSize64(FileName)));
        const TDateTime d = GetFileDate(FileName, false);
        // A zero date leaves the date and time lines blank.
        if (d != 0) {
            const QDateTime dt = TDateTimeToDateTime(d);
            laFiledate->setText(QLocale().toString(dt.date(), QLocale::LongFormat));
            laFiletime->setText(QLocale().toString(dt.time(), QLocale::LongFormat));
        } else {
            laFiledate->clear();
            laFiletime->clear();
        }
        paFiledata->adjustSize();
        paFiledata->show();
    } else {
        paFiledata->hide();
    }
}

// ---------------------------------------------------------------- idle, slideshow

void TFullScreenForm::WakeControls()
{
    // Each call restarts the 5-second idle countdown; the controls come back only if they were
    // asleep.
    if (sleepCursor) {
        sleepCursor = false;
        UpdateViewCursor();
        paControl->setVisible(ShowNavButtons1->isChecked());
    }
    Timer2->start();
}

void TFullScreenForm::StartSlideshow()
{
    // The timer uses the interval already set from the settings or the duration box. The panel is
    // resized because its visible buttons change.
    Timer1->start();
    sbStart->hide();
    sbStop->show();
    seDuration->show();
    paControl->adjustSize();
}

void TFullScreenForm::EndSlideshow()
{
    Timer1->stop();
    sbStop->hide();
    seDuration->hide();
    sbStart->show();
    paControl->adjustSize();
    // Focus goes back to the view if the hidden duration box had it, so keys reach the event
    // filter again.
    if (seDuration->hasFocus())
        ImageEnView1->setFocus();
}

void TFullScreenForm::StartStop1Click()
{
    if (Timer1->isActive())
        EndSlideshow();
    else
        StartSlideshow();
}

// ---------------------------------------------------------------- settings

void TFullScreenForm::readViewerSettings()
{
    const TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
    // When a stored file name position exists without the AdvancedPosFromRight setting, the
    // window's own density is taken as the reference, so PlaceOverlays scales the stored positions
    // by one. Otherwise the stored RefMonPPI is the reference.
    if (SettingExists(store, Setting::FilenamePosTop.id) && !SettingExists(store, Setting::AdvancedPosFromRight))
        refMonPPI = WindowPPI();
    else
        refMonPPI = ReadSetting(store, Setting::RefMonPPI);
    filenamePosTop = ReadSetting(store, Setting::FilenamePosTop);
    filenamePosLeft = ReadSetting(store, Setting::FilenamePosLeft);
    filedataPosTop = ReadSetting(store, Setting::FiledataPosTop);
    filedataPosLeft = ReadSetting(store, Setting::FiledataPosLeft);
    navPosFromBottom = ReadSetting(store, Setting::NavPosFromBottom);
    navPosFromRight = ReadSetting(store, Setting::NavPosFromRight);
    paFilename->SetColor(ColorFromTColor(ReadSetting(store, Setting::FilenameColor)));
    paFiledata->SetColor(ColorFromTColor(ReadSetting(store, Setting::FiledataColor)));
    setPanelTransparent(paFilename, ReadSetting(store, Setting::FilenameTransparent));
    setPanelTransparent(paFiledata, ReadSetting(store, Setting::FiledataTransparent));
    const bool nav = ReadSetting(store, Setting::ShowNavButtons);
    ShowNavButtons1->setChecked(nav);
    paControl->setVisible(nav);
    Timer1->setInterval(ReadSetting(store, Setting::SlideshowDelay));
    // The box shows whole seconds, truncated: 2500 ms shows 2.
    seDuration->setValue(Timer1->interval() / 1000);
    // The three Show flags come from the shared preferences. Everything else here comes from the
    // product settings file.
    ShowFilename1->setChecked(m_app.prefs.ShowFilename);
    ShowFileData1->setChecked(m_app.prefs.ShowFileData);
    ShowPrintMark1->setChecked(m_app.prefs.ShowPrintMark);
}

void TFullScreenForm::writeViewerSettings()
{
    TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
    // Positions are written together with the density they were taken at, so readViewerSettings
    // and PlaceOverlays can rescale them on another monitor.
    WriteSetting(store, Setting::RefMonPPI, refMonPPI);
    WriteSetting(store, Setting::FilenamePosTop, filenamePosTop);
    WriteSetting(store, Setting::FilenamePosLeft, filenamePosLeft);
    WriteSetting(store, Setting::FiledataPosTop, filedataPosTop);
    WriteSetting(store, Setting::FiledataPosLeft, filedataPosLeft);
    WriteSetting(store, Setting::NavPosFromBottom, navPosFromBottom);
    WriteSetting(store, Setting::NavPosFromRight, navPosFromRight);
    WriteSetting(store, Setting::FilenameColor, TColorFromColor(paFilename->Color()));
    WriteSetting(store, Setting::FiledataColor, TColorFromColor(paFiledata->Color()));
    WriteSetting(store, Setting::FilenameTransparent, paFilename->Transparent());
    WriteSetting(store, Setting::FiledataTransparent, paFiledata->Transparent());
    WriteSetting(store, Setting::ShowNavButtons, ShowNavButtons1->isChecked());
    WriteSetting(store, Setting::SlideshowDelay, Timer1->interval());
}
