/*
 * Shows the browser's pictures one at a time in a frameless window, stepping through the browser's
 * file list, or only through its selected rows when two or more are selected. Three loaders share
 * the work: the main loader decodes the current picture, at about half the screen size when it is
 * shrunk to fit, and the full loader then replaces it with a screen-sized or full-size decode. The
 * buffer loader decodes the next picture ahead, so that a step can take it at once. cf is the
 * current row, and sourcefilepath lets StillInList find that row again after the list changes. The
 * flags isLoadingImage, isWaitingForBuffer, m_refining and sleepCursor together decide the cursor
 * in UpdateViewCursor.
 */
#include "viewer/fullscreenform.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/previewpane.h"
#include "browser/shelllist.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include "platform/sourceresolve.h"
#include "platform/trash.h"
#include "services/placement.h"
#include "viewer/overlaypanel.h"
#include "viewer/pictureview.h"
#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// Returns the geometry of each screen in the order Qt lists them; the indices that BrowserMonitor
// returns refer to this order.
QList<QRect> ScreenRects()
{
    QList<QRect> r;
    for (QScreen *s : QGuiApplication::screens())
        r.append(s->geometry());
    return r;
}

// Returns the cleaned absolute folder, so it compares equal to QDir::cleanPath of the model's
// folder; "/a/b/../c/x.jpg" gives "/a/c".
QString FolderOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

}  // namespace

TFullScreenForm::TFullScreenForm(TAppState &app, TMainForm &browser)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_app(app), m_browser(browser)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(tr("Viewer"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    ImageEnView1 = new TPictureView(this);
    // As the event filter, this form sees the view's input events before the view handles them.
    ImageEnView1->installEventFilter(this);
    ImageEnView1->SetFilter(m_app.prefs.ResampleFilter);
    connect(ImageEnView1, &TPictureView::viewChanged, this, [this] {
        // Transparent panels show the new part of the picture.
        for (QWidget *p : {static_cast<QWidget *>(paFilename), static_cast<QWidget *>(paFiledata),
                           static_cast<QWidget *>(paControl), static_cast<QWidget *>(paPrint)})
            if (p)
                p->update();
        // Zooming or scrolling can change BeyondIdeal, so the cursor is worked out again.
        UpdateViewCursor();
    });

    // LoadPicture and closeEvent cancel only the main and full loaders, so a picture being decoded
    // ahead survives a step to another picture.
    m_mainLoader = new TPictureLoader(this);
    m_bufferLoader = new TPictureLoader(this);
    m_fullLoader = new TPictureLoader(this);
    connect(m_mainLoader, &TPictureLoader::loaded, this, &TFullScreenForm::onMainLoaded);
    connect(m_bufferLoader, &TPictureLoader::loaded, this, &TFullScreenForm::onBufferLoaded);
    connect(m_fullLoader, &TPictureLoader::loaded, this, &TFullScreenForm::onFullLoaded);

    // The screen list is read through this function member, so each call asks Qt afresh unless it
    // is replaced.
    monitors = ScreenRects;
    // For a permanent delete the box shows a warning icon and makes No the default button, so
    // pressing Enter keeps the file; the lambda returns true only on Yes.
    confirmDelete = [this](const QString &name, bool forGood) {
        const QString text = forGood
                                 ? tr("Do you really want to delete \"%1\" for good?\nIt cannot be restored from the trash.")
                                       .arg(name)
                                 : tr("Do you really want to move \"%1\" to the trash?").arg(name);
        QMessageBox box(forGood ? QMessageBox::Warning : QMessageBox::Question, tr("Delete"), text,
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(forGood ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };

    createMenu();
    createOverlays();
    readViewerSettings();

    // The browser's side: marks changed there, a picture picked there while
    // the viewer runs on its own monitor, a folder listed anew.
    connect(m_browser.Model(), &TFileListModel::marksChanged, this, &TFullScreenForm::BrowserMarkChanged);
    // The browser's current row reaches browserSelectionMoved, which follows it only in second
    // screen mode.
    connect(m_browser.List()->Selection(), &QItemSelectionModel::currentChanged, this,
            &TFullScreenForm::browserSelectionMoved);
    // A folder read again can change the total shown by the picture counter.
    connect(&m_browser, &TMainForm::folderEntered, this, [this] {
        if (isVisible())
            totalViewerPictures = CountViewerPictures();
    });
    connect(&m_browser, &TMainForm::preferencesApplied, this, &TFullScreenForm::PreferencesChanged);
}

// Viewer settings are written when the form is destroyed, not at each close.
TFullScreenForm::~TFullScreenForm()
{
    writeViewerSettings();
}

// ---------------------------------------------------------------- the list

bool TFullScreenForm::isPictureItem(int row) const
{
    // Rows out of range give false, so callers may pass any index; folders and names that
    // IsPictureFile rejects give false as well.
    const TFileListModel *m = m_browser.Model();
    if (row < 0 || row >= m->Count())
        return false;
    const TFileItem &item = m->Item(row);
    return !item.isDir && IsPictureFile(item.name);
}

// A row that is not a regular file on disk is mapped to a local file by ResolvePathToLocalFile.
QString TFullScreenForm::localFileOf(int row) const
{
    const QString path = m_browser.Model()->PathAt(row);
    if (QFileInfo(path).isFile())
        return path;
    return ResolvePathToLocalFile(path);
}

// With two or more selected rows the count is the size of the selection, whatever the rows hold; 3
// selected rows out of 10 give 3. Otherwise every picture row in the list is counted.
int TFullScreenForm::CountViewerPictures() const
{
    const QList<int> sel = m_browser.List()->SelectedRows();
    if (sel.size() > 1)
        return int(sel.size());
    int n = 0;
    for (int r = 0; r < m_browser.Model()->Count(); ++r)
        if (isPictureItem(r))
            ++n;
    return n;
}

// Returns 0 for an empty list. Wrapping with n = 5 turns 5 into 0 and -1 into 4. Inside a
// multi-selection the walk goes on to the next selected row: with {1, 3} selected, start 3 and
// direction +1, it passes 4 and 0 and returns 1. If no other row is selected, it comes back to
// start.
int TFullScreenForm::GetNextIndex(int start, int direction) const
{
    const int n = m_browser.Model()->Count();
    if (n <= 0)
        return 0;
    auto wrap = [n](int a) { return a > n - 1 ? 0 : (a < 0 ? n - 1 : a); };
    const QList<int> sel = m_browser.List()->SelectedRows();
    if (sel.size() <= 1 || !sel.contains(start))
        return wrap(start + direction);
    int a = start;
    do {
        a = wrap(a + direction);
    } while (a != start && !sel.contains(a));
    return a;
}

// The quick path holds while cf still names the same path. Otherwise the path is searched and cf
// is moved to the row found; false means the picture is no longer listed.
bool TFullScreenForm::StillInList()
{
    const TFileListModel *m = m_browser.Model();
    if (cf >= 0 && cf < m->Count() && m->PathAt(cf) == sourcefilepath)
        return true;
    // In multi-monitor mode, a picture from a folder other than the listed one is not searched
    // for.
    if (m_app.prefs.MultiMonitor && FolderOf(sourcefilepath) != QDir::cleanPath(m->Folder()))
        return false;
    const int i = m->IndexOfPath(sourcefilepath);
    if (i < 0)
        return false;
    cf = i;
    return true;
}

// ---------------------------------------------------------------- opening

QRect TFullScreenForm::TargetMonitorRect() const
{
    // 1024 x 768 is used when Qt reports no screens.
    const QList<QRect> list = monitors();
    if (list.isEmpty())
        return QRect(0, 0, 1024, 768);
    return MonitorRectFor(list, BrowserMonitor(), SecondScreenMode);
}

// Picks the screen that overlaps the browser's frame the most. Because bestArea starts at -1, the
// first screen wins when none overlaps; an overlap of 200 x 100 on screen 0 against 800 x 600 on
// screen 1 gives 1.
int TFullScreenForm::BrowserMonitor() const
{
    const QList<QRect> list = monitors();
    const QRect g = m_browser.frameGeometry();
    int best = 0, bestArea = -1;
    for (int i = 0; i < list.size(); ++i) {
        const QRect x = list[i].intersected(g);
        const int area = x.isEmpty() ? 0 : x.width() * x.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// Sets the start row and action, then either loads into the visible window or defers showing it
// until the first picture has been decoded.
void TFullScreenForm::OpenViewer(int Index, TLoadAction Action)
{
    cf = Index;
    LoadAction = Action;
    totalViewerPictures = CountViewerPictures();
    m_openIndex = Index;
    if (m_app.prefs.MultiMonitor && monitors().size() > 1) {
        // Only one screen shows pictures at a time.
        m_browser.acPicturePreview->setEnabled(false);
        if (m_app.prefs.ShowPicture) {
            m_browser.Preview()->Blank();
            m_browser.paPreviewPane->hide();
        }
        if (!SecondScreenMode || TargetMonitorRect() == monitors().value(BrowserMonitor()))
            SecondScreenMode = true;
    }
    if (isVisible()) {
        LoadPicture(true);
        return;
    }
    // showNow runs from onMainLoaded or TakeBufferedPicture once a picture is ready, so the window
    // does not appear empty while decoding.
    m_showPending = true;
    m_browser.setCursor(Qt::BusyCursor);
    // When nothing can be shown, the busy cursor is undone and afterClose restores the browser,
    // because the window was never opened.
    if (!LoadPicture(true)) {
        m_showPending = false;
        m_browser.unsetCursor();
        afterClose();
    }
}

// Shows the window on the target monitor after the first picture has arrived.
void TFullScreenForm::showNow()
{
    m_showPending = false;
    m_browser.unsetCursor();
    // On the browser's own monitor the viewer blocks the browser; in second screen mode the
    // browser stays usable.
    setWindowModality(SecondScreenMode ? Qt::NonModal : Qt::ApplicationModal);
    const QRect target = TargetMonitorRect();
    setGeometry(target);
    QScreen *screen = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry() == target)
            screen = s;
    if (screen) {
        // winId creates the native window so that windowHandle is not null before setScreen; the
        // geometry is set again after the move to the new screen.
        winId();
        windowHandle()->setScreen(screen);
        setGeometry(target);
        showFullScreen();
    } else {
        // When no screen has exactly the target geometry, the window is shown without going full
        // screen.
        show();
    }
    raise();
    activateWindow();
    FormShow();
}

// Brings the view and the overlays into line with the preferences each time the window is shown.
void TFullScreenForm::FormShow()
{
    PlaceOverlays();
    // The file name and file data panels are turned off and unchecked in second screen mode.
    ShowFilename1->setEnabled(!SecondScreenMode);
    ShowFileData1->setEnabled(!SecondScreenMode);
    ShowFilename1->setChecked(!SecondScreenMode && m_app.prefs.ShowFilename);
    ShowFileData1->setChecked(!SecondScreenMode && m_app.prefs.ShowFileData);
    ShowPrintMark1->setChecked(m_app.prefs.ShowPrintMark);
    paPrint->setVisible(m_app.prefs.ShowPrintMark);
    ImageEnView1->SetStretchToFit(m_app.prefs.Magnify);
    ImageEnView1->SetShrinkToFit(m_app.prefs.Reduce);
    ImageEnView1->ApplyFit();
    ImageEnView1->setFocus();
    WakeControls();
    downX = -1;
    // A slideshow requested by OpenViewer starts once; LoadAction is then reset so later shows do
    // not start another.
    if (LoadAction == laSlide)
        StartSlideshow();
    LoadAction = laNone;
}

// ---------------------------------------------------------------- loading

QSize TFullScreenForm::loadTarget() const
{
    // An empty size asks the loader for a full-size decode. Before the window is visible the
    // Reduce preference stands in for the view's shrink flag.
    if (!(ImageEnView1->ShrinkToFit() || (!isVisible() && m_app.prefs.Reduce)))
        return {};
    const QRect r = TargetMonitorRect();
    qreal dpr = devicePixelRatioF();
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry() == r)
            dpr = s->devicePixelRatio();
    // The size is in device pixels: a 1920 x 1080 monitor at ratio 1.5 gives 2880 x 1620. The
    // ratio of the screen with that geometry is used if one matches, else the window's own.
    return QSize(int(std::lround(r.width() * dpr)), int(std::lround(r.height() * dpr)));
}

// Shows row cf, or the nearest picture in the direction of step; false means nothing could be
// shown and the window was closed. externcall is true when the browser drove the change, so the
// browser's selection is left alone.
bool TFullScreenForm::LoadPicture(bool externcall)
{
    TFileListModel *m = m_browser.Model();
    // The buffer loader is left running, so a picture decoded ahead can still be used.
    m_mainLoader->Cancel();
    m_fullLoader->Cancel();
    m_refining = false;
    m_refineTarget = QSize();
    isLoadingImage = false;
    if (m_app.prefs.ResetZoom) {
        ImageEnView1->SetStretchToFit(m_app.prefs.Magnify);
        ImageEnView1->SetShrinkToFit(m_app.prefs.Reduce);
        ImageEnView1->SetZoom(100);
    }
    viewRotation = 0;
    const int n = m->Count();
    if (n == 0) {
        close();
        return false;
    }
    if (cf > n - 1)
        cf = n - 1;
    if (cf < 0)
        cf = 0;
    // A picture from another folder means the browser has moved on, so the walk starts again at
    // the first selected row, or at 0.
    if (m_app.prefs.MultiMonitor && !sourcefilepath.isEmpty() && FolderOf(sourcefilepath) != QDir::cleanPath(m->Folder())) {
        const QList<int> sel = m_browser.List()->SelectedRows();
        cf = sel.isEmpty() ? 0 : sel.first();
    }
    int i = cf;
    // Skips rows that are not pictures; coming back to cf means the list holds no picture.
    while (!isPictureItem(i)) {
        i = GetNextIndex(i, step);
        if (i == cf) {
            close();
            return false;
        }
    }
    cf = i;
    const QString local = localFileOf(cf);
    sourcefilepath = m->PathAt(cf);
    sourcefilename = m->Item(cf).name;
    sourceisfilesys = QFileInfo(sourcefilepath).isFile();
    setPrintMark(m->IsMarked(cf));
    laNumber->setText(PictureCounterText(cf, totalViewerPictures));
    ShowFileInfo(local, sourcefilename);

    // Three cases: a fresh decode, the picture already decoded ahead, or the ahead decode still
    // running (onBufferLoaded takes it over when it ends).
    if (m_bufferFile != local) {
        isWaitingForBuffer = false;
        isLoadingImage = true;
        // A picture not decoded ahead is shown first from a decode at half
        // the size (a JPEG decodes in a quarter of the time), then from
        // one that covers the screen.
        const QSize target = loadTarget();
        m_refineTarget = target;
        // Half the target, rounded up; 1920 x 1080 asks for about 960 x 540. The full target is
        // kept in m_refineTarget for the second decode.
        m_mainLoader->Load(local, target.isEmpty() ? target : (target + QSize(1, 1)) / 2);
    } else if (m_bufferReady) {
        isWaitingForBuffer = false;
        TakeBufferedPicture();
    } else {
        isWaitingForBuffer = true;
    }
    UpdateViewCursor();

    // When the viewer itself moved, the browser's row follows it. selectinmain stops
    // browserSelectionMoved from loading that row again.
    if (!externcall && SecondScreenMode) {
        selectinmain = true;
        TShellList *list = m_browser.List();
        if (list->SelectedRows().size() > 1)
            list->SetCurrentRow(cf);
        else
            list->FocusRow(cf, true);
        selectinmain = false;
    }
    return true;
}

// Puts a decoded picture on screen, starts the screen-sized refinement and begins decoding ahead.
void TFullScreenForm::onMainLoaded(const TViewerPicture &pic)
{
    isLoadingImage = false;
    const int before = ImageEnView1->Reduction();
    const double zoom = ImageEnView1->Zoom();
    ImageEnView1->SetPicture(pic.image, pic.reduction, pic.file);
    const bool autoFit = ImageEnView1->ShrinkToFit() || ImageEnView1->StretchToFit();
    // A full-size decode divides the zoom by the old reduction, so the scale on screen stays the
    // same: zoom 200 at reduction 2 becomes 100.
    if (!autoFit && pic.target.isEmpty() && before != 1 && !m_app.prefs.ResetZoom)
        ImageEnView1->SetZoom(zoom / before);
    ImageEnView1->SetMessage(pic.image.isNull() ? tr("This picture cannot be shown.") : QString());
    // A reduced decode with a target kept is followed by a decode at the full screen target;
    // clearing the target stops a second refinement.
    if (!m_refineTarget.isEmpty() && pic.reduction >= 2) {
        m_refining = true;
        m_fullLoader->Load(pic.file, m_refineTarget);
    }
    m_refineTarget = QSize();
    UpdateViewCursor();
    if (m_showPending)
        showNow();
    BufferNextPicture();
    emit pictureShown(pic.file);
}

// Decodes the next picture in the direction of step ahead of time, at loadTarget size. Nothing is
// done for lists of one item, for a folder missing from disk, or when the file is already buffered
// or on screen.
void TFullScreenForm::BufferNextPicture()
{
    const TFileListModel *m = m_browser.Model();
    if (m->Count() <= 1 || !QFileInfo(m->Folder()).isDir())
        return;
    int i = GetNextIndex(cf, step);
    while (i != cf && !isPictureItem(i))
        i = GetNextIndex(i, step);
    if (i == cf)
        return;
    const QString file = localFileOf(i);
    if (file.isEmpty() || file == m_bufferFile || file == ImageEnView1->FileName())
        return;
    m_bufferFile = file;
    m_bufferReady = false;
    m_buffer = TViewerPicture();
    m_bufferLoader->Load(file, loadTarget());
}

// Results for a file that is no longer wanted are dropped.
void TFullScreenForm::onBufferLoaded(const TViewerPicture &pic)
{
    if (pic.file != m_bufferFile)
        return;
    m_buffer = pic;
    m_bufferReady = true;
    if (isWaitingForBuffer) {
        isWaitingForBuffer = false;
        TakeBufferedPicture();
        UpdateViewCursor();
    }
}

// The buffer is cleared before BufferNextPicture runs, so the picture after this one can be
// decoded ahead.
void TFullScreenForm::TakeBufferedPicture()
{
    const TViewerPicture pic = m_buffer;
    m_buffer = TViewerPicture();
    m_bufferFile.clear();
    m_bufferReady = false;
    // Keeps the scale on screen when the reduction changes and no fit is active: reduction 1 at
    // zoom 300, followed by reduction 2, gives zoom 600, and a full decode is then asked for.
    const double ratio = double(pic.reduction) / ImageEnView1->Reduction();
    ImageEnView1->SetPicture(pic.image, pic.reduction, pic.file);
    ImageEnView1->SetMessage(pic.image.isNull() ? tr("This picture cannot be shown.") : QString());
    if (!m_app.prefs.ResetZoom && ratio != 1 && !ImageEnView1->ShrinkToFit() && !ImageEnView1->StretchToFit()) {
        ImageEnView1->SetZoom(ImageEnView1->Zoom() * ratio);
        ReloadFullResolution();
    }
    if (m_showPending)
        showNow();
    BufferNextPicture();
    emit pictureShown(pic.file);
}

QString TFullScreenForm::BufferedFile() const
{
    return m_bufferFile;
}

// A reload is worth it only when the bitmap is reduced and zoomed above 100. A screen-sized
// refinement that is running is replaced by a full-size decode, but a full decode already asked
// for is left alone.
void TFullScreenForm::ReloadFullResolution()
{
    if (ImageEnView1->Reduction() < 2 || ImageEnView1->Zoom() <= 100 || ImageEnView1->FileName().isEmpty())
        return;
    if (m_fullLoader->Wanted() == ImageEnView1->FileName() && !m_refining)
        return;
    m_refining = false;
    m_fullLoader->Load(ImageEnView1->FileName(), QSize());
    UpdateViewCursor();
}

void TFullScreenForm::onFullLoaded(const TViewerPicture &pic)
{
    m_refining = false;
    // Late results, empty pictures and decodes that are not finer than the one on screen are
    // ignored.
    if (pic.file != ImageEnView1->FileName() || pic.image.isNull() || pic.reduction >= ImageEnView1->Reduction()) {
        UpdateViewCursor();
        return;
    }
    // The zoomed picture keeps its size on screen, so the screen's centre
    // stays on the same picture point.
    const double r = double(ImageEnView1->Reduction()) / pic.reduction;
    // Going from reduction 4 to 1 gives r = 4, so zoom 400 becomes 100, and the view position is
    // kept.
    const double zoom = ImageEnView1->Zoom() / r;
    const double x = ImageEnView1->ViewX(), y = ImageEnView1->ViewY();
    ImageEnView1->SwapBitmap(pic.image, pic.reduction);
    ImageEnView1->SetZoomAndView(zoom, x, y);
    // The user may have zoomed in while the screen-sized decode ran.
    ReloadFullResolution();
    UpdateViewCursor();
}

// ---------------------------------------------------------------- commands

void TFullScreenForm::autoFitOff()
{
    ImageEnView1->SetShrinkToFit(false);
    ImageEnView1->SetStretchToFit(false);
}

// Uses the cursor position in the widget, or the widget's centre when the cursor is outside it, so
// keyboard zooming centres on the view.
static QPointF MouseIn(QWidget *w)
{
    const QPoint p = w->mapFromGlobal(QCursor::pos());
    return w->rect().contains(p) ? QPointF(p) : QPointF(w->width() / 2.0, w->height() / 2.0);
}

void TFullScreenForm::ZoomIn1Click()
{
    autoFitOff();
    // Steps of 10%: 380 becomes 418, and no further step is taken once the zoom reaches 400.
    if (ImageEnView1->Zoom() < 400)
        ImageEnView1->ZoomAt(ImageEnView1->Zoom() * 1.1, MouseIn(ImageEnView1));
    ReloadFullResolution();
}

void TFullScreenForm::ZoomOut1Click()
{
    autoFitOff();
    if (ImageEnView1->Zoom() > 10)
        ImageEnView1->ZoomAt(ImageEnView1->Zoom() * 0.9, MouseIn(ImageEnView1));
}

// Both flags are set, so small pictures are enlarged to fit as well as large ones reduced.
void TFullScreenForm::FittoScreen1Click()
{
    ImageEnView1->SetShrinkToFit(true);
    ImageEnView1->SetStretchToFit(true);
    ImageEnView1->ApplyFit();
    ReloadFullResolution();
}

void TFullScreenForm::OriginalSize1Click()
{
    autoFitOff();
    const int r = ImageEnView1->Reduction();
    if (!(ImageEnView1->Zoom() == 100 && r == 1)) {
        // A bitmap decoded at 1/r needs zoom 100 x r to show one picture pixel per screen pixel (r
        // = 2 gives 200); the full decode then brings the zoom back to 100.
        ImageEnView1->SetZoom(100.0 * r);
        ImageEnView1->Centre();
    }
    ReloadFullResolution();
}

void TFullScreenForm::FillScreen1Click()
{
    autoFitOff();
    const QSizeF pic = ImageEnView1->TurnedSize();
    if (pic.isEmpty())
        return;
    const QRect mon = rect();
    // A screen wider than the picture fits the width, so the picture covers the screen and is cut
    // at the top and bottom. On 1920 x 1080, a 1000 x 1000 picture fits the width.
    if (double(mon.width()) / mon.height() > pic.width() / pic.height())
        ImageEnView1->FitToWidth();
    else
        ImageEnView1->FitToHeight();
    ImageEnView1->Centre();
    ReloadFullResolution();
}

void TFullScreenForm::RotateView90Left1Click()
{
    ImageEnView1->Rotate(90);
    viewRotation += 90;
    // viewRotation stays within -270..270; 270 + 90 wraps to 0.
    if (viewRotation > 270)
        viewRotation = 0;
}

void TFullScreenForm::RotateView90Right1Click()
{
    ImageEnView1->Rotate(-90);
    viewRotation -= 90;
    if (viewRotation < -270)
        viewRotation = 0;
}

// Ctrl turns the step into a zoom out.
void TFullScreenForm::Forward1Click()
{
    if (modifiers() & Qt::ControlModifier) {
        ZoomOut1Click();
        return;
    }
    // Restarting a running slideshow timer gives the next automatic step a full delay.
    if (Timer1->isActive())
        Timer1->start();
    // step also sets the direction in which LoadPicture skips non-pictures and BufferNextPicture
    // decodes ahead.
    step = 1;
    cf = GetNextIndex(cf, 1);
    LoadPicture(false);
}

void TFullScreenForm::Back1Click()
{
    if (modifiers() & Qt::ControlModifier) {
        ZoomIn1Click();
        return;
    }
    if (Timer1->isActive())
        Timer1->start();
    step = -1;
    cf = GetNextIndex(cf, -1);
    LoadPicture(false);
}

void TFullScreenForm::ExitFullscreenMode1Click()
{
    close();
}

Qt::KeyboardModifiers TFullScreenForm::modifiers() const
{
    // While an event is being handled, the modifiers recorded from that event are used; otherwise
    // the keyboard's current state.
    return m_eventDepth > 0 ? m_eventMods : QGuiApplication::keyboardModifiers();
}

// ---------------------------------------------------------------- marking

void TFullScreenForm::setPrintMark(bool marked)
{
    // Exactly one of the two buttons is visible: the tick when the picture is marked, the print
    // button when it is not.
    sbTick->setVisible(marked);
    sbPrint->setVisible(!marked);
}

void TFullScreenForm::sbPrintClick()
{
    setPrintMark(true);
    // A listed picture is marked through the model; one no longer listed is passed to the browser
    // by file name.
    if (StillInList()) {
        TFileListModel *m = m_browser.Model();
        m->setData(m->index(cf, 0), Qt::Checked, Qt::CheckStateRole);
    } else {
        m_browser.SingleFileToFromCheckmarkList(ImageEnView1->FileName(), true);
    }
}

void TFullScreenForm::sbTickClick()
{
    setPrintMark(false);
    if (StillInList()) {
        TFileListModel *m = m_browser.Model();
        m->setData(m->index(cf, 0), Qt::Unchecked, Qt::CheckStateRole);
    } else {
        m_browser.SingleFileToFromCheckmarkList(ImageEnView1->FileName(), false);
    }
}

void TFullScreenForm::Markforprinting1Click()
{
    // Buttons inside a hidden print panel both report invisible, so the model's mark for cf
    // decides in that case.
    if (sbTick->isVisible() || (!sbPrint->isVisible() && m_browser.Model()->Count() > cf && cf >= 0 &&
                                m_browser.Model()->IsMarked(cf)))
        sbTickClick();
    else
        sbPrintClick();
}

void TFullScreenForm::BrowserMarkChanged(int row)
{
    const TFileListModel *m = m_browser.Model();
    // Only a change to the row on screen updates the buttons.
    if (!isVisible() || row < 0 || row >= m->Count() || m->PathAt(row) != sourcefilepath)
        return;
    setPrintMark(m->IsMarked(row));
}

// ---------------------------------------------------------------- deleting

void TFullScreenForm::Delete1Click()
{
    const QString local = ImageEnView1->FileName().isEmpty() ? localFileOf(cf) : ImageEnView1->FileName();
    if (sourceisfilesys && !QFileInfo::exists(local))
        return;
    // Shift removes the file for good instead of moving it to the trash.
    const bool forGood = modifiers() & Qt::ShiftModifier;
    // The sleep cursor and pan mode are ended, so the arrow is visible for the confirmation box.
    sleepCursor = false;
    Timer2->stop();
    ImageEnView1->SetMouseMode(TPictureView::mmPan);
    setCursor(Qt::ArrowCursor);
    ImageEnView1->setCursor(Qt::ArrowCursor);
    if (!sourceisfilesys && !StillInList())
        return;
    if (!confirmDelete(sourcefilename, forGood)) {
        UpdateViewCursor();
        return;
    }
    const QString path = StillInList() ? sourcefilepath : local;
    QString error;
    bool ok;
    if (forGood)
        ok = QFile::remove(path);
    else
        ok = MoveToTrash(path, nullptr, &error);
    if (!ok) {
        QMessageBox::warning(this, tr("Delete"),
                             error.isEmpty() ? tr("\"%1\" could not be deleted.").arg(sourcefilename) : error);
        UpdateViewCursor();
        return;
    }
    // A buffered decode of the deleted file is dropped.
    if (m_bufferFile == path) {
        m_bufferLoader->Cancel();
        m_bufferFile.clear();
        m_bufferReady = false;
    }
    // The browser reads its folder again; the viewer goes on with the item
    // that took the deleted one's place.
    const int at = cf;
    // The helper object holds a connection used once; deleting it after the first folderEntered
    // disconnects the handler. cf = min(at, count - 1) picks the item that moved into the deleted
    // one's row, or the last item.
    auto *once = new QObject(this);
    connect(&m_browser, &TMainForm::folderEntered, once, [this, once, at] {
        once->deleteLater();
        if (!isVisible())
            return;
        cf = std::min(at, m_browser.Model()->Count() - 1);
        totalViewerPictures = CountViewerPictures();
        LoadPicture(false);
    });
    // The refresh is triggered after the connection exists, so its folderEntered is not missed.
    m_browser.acRefresh->trigger();
    UpdateViewCursor();
}

// ---------------------------------------------------------------- closing

void TFullScreenForm::closeEvent(QCloseEvent *e)
{
    // The buffer loader is not cancelled here.
    m_mainLoader->Cancel();
    m_fullLoader->Cancel();
    isLoadingImage = false;
    isWaitingForBuffer = false;
    EndSlideshow();
    Timer2->stop();
    LoadAction = laNone;
    m_showPending = false;
    // The panel positions are kept in device pixels at refMonPPI as they
    // are placed and dragged.
    QWidget::closeEvent(e);
    // afterClose waits for the event loop, and runs only when the close was accepted.
    if (e->isAccepted())
        QTimer::singleShot(0, this, &TFullScreenForm::afterClose);
}

// Gives the screen back to the browser and emits closed.
void TFullScreenForm::afterClose()
{
    if (SecondScreenMode) {
        m_browser.acPicturePreview->setEnabled(true);
        if (m_app.prefs.ShowPicture) {
            m_browser.paPreviewPane->show();
            m_browser.DisplayPictureInfo(true);
        }
    } else {
        TShellList *list = m_browser.List();
        // With at most one row selected, the browser moves to the last picture shown when it
        // differs from the one opened, which leaves a multi-selection untouched.
        if (m_browser.Model()->Count() > 0 && list->SelectedRows().size() <= 1 && cf != m_openIndex &&
            cf < m_browser.Model()->Count()) {
            list->FocusRow(cf, true);
            list->CurrentView()->setFocus();
        }
    }
    emit closed();
}

// ---------------------------------------------------------------- browser

void TFullScreenForm::PreferencesChanged()
{
    // Turning MultiMonitor off ends second screen mode and closes a viewer that is open.
    if (SecondScreenMode && !m_app.prefs.MultiMonitor) {
        if (isVisible())
            close();
        SecondScreenMode = false;
    }
    ImageEnView1->SetFilter(m_app.prefs.ResampleFilter);
}

void TFullScreenForm::browserSelectionMoved()
{
    // Follows the browser only while visible, in second screen mode and when the change did not
    // come from the viewer itself.
    if (!isVisible() || !SecondScreenMode || selectinmain)
        return;
    const int row = m_browser.List()->FocusedRow();
    const TFileListModel *m = m_browser.Model();
    if (row < 0 || row >= m->Count() || m->Item(row).isDir)
        return;
    // The suffix is lower-cased and given a dot: "Photo.JPG" is checked as ".jpg".
    if (!BrowsableExtensions().contains(QFileInfo(m->Item(row).name).suffix().toLower().prepend(QLatin1Char('.'))))
        return;
    cf = row;
    LoadPicture(true);
}

void TFullScreenForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The view always fills the form, and the overlays are placed again for the new size.
    ImageEnView1->setGeometry(rect());
    PlaceOverlays();
}

void TFullScreenForm::UpdateViewCursor()
{
    // Zoom rectangle mode keeps its own cursor.
    if (ImageEnView1->MouseMode() == TPictureView::mmZoomRect)
        return;
    Qt::CursorShape shape;
    // The first state that applies wins: sleep hides the cursor, a main decode shows wait, and
    // waiting for the buffer or a full-size decode shows busy. A screen-sized refinement changes
    // nothing, since a picture is already on screen.
    if (sleepCursor)
        shape = Qt::BlankCursor;
    else if (isLoadingImage)
        shape = Qt::WaitCursor;
    else if (isWaitingForBuffer || (m_fullLoader->IsLoading() && !m_refining))
        shape = Qt::BusyCursor;
    else if (ImageEnView1->BeyondIdeal())
        shape = Qt::OpenHandCursor;
    else
        shape = Qt::ArrowCursor;
    ImageEnView1->setCursor(shape);
}
