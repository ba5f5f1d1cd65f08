// The layout window: the three refresh depths, the side panels and the
// hooks the cell editor calls.
#include "layout/layoutform.h"
#include "layout/printing.h"
#include "engine/cellrender.h"
#include "engine/extensions.h"
#include "engine/pagerender.h"
#include "services/help.h"
#include "layout/browserlink.h"
#include "layout/dimension.h"
#include "layout/dpaddpreset.h"
#include "layout/dpbackground.h"
#include "layout/imageoptions.h"
#include "layout/margins.h"
#include "layout/pdfoptions.h"
#include "layout/report.h"
#include "layout/settings.h"
#include "controls/modaldimmed.h"
#include "output/imagewriter.h"
#include "output/pageloop.h"
#include "layout/commandpanel.h"
#include "layout/previewbox.h"
#include "layout/previewcompose.h"
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include "storage/datafile.h"
#include "storage/presets.h"
#include "storage/project.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "layout/layoutform_detail.h"

using namespace layoutform_detail;

// ---------------------------------------------------------------------------
// Refresh depths

void TLayoutForm::RebuildLayout()
{
    // Each refresh depth counts its calls: rebuilds here, metrics and paints below, and shown for
    // each page that reaches the screen.
    ++counters.rebuilds;
    TakeGridControls();
    ::RebuildLayout(m_app.state, m_app.metrics, m_app.settings, m_app.pictures, page);
    // The form keeps its own copy of the flag, which UpdatePageNavigation checks along with the
    // state's.
    SizeExceeded = m_app.state.SizeExceeded;
}

void TLayoutForm::UpdatePageMetrics()
{
    ++counters.metrics;
    // Metrics are worked out for the active output; the printer is passed only when it is that
    // output.
    const TActiveOutput which = ActiveOutput();
    bool swapped = false;
    try {
        ComputeOutputMetrics(m_app.metrics, m_app.output, m_app.settings, which,
                             which == aoPrinter ? m_printer : nullptr, &swapped);
    } catch (const EPrinterError &e) {
        StatusBar->showMessage(e.Message());
        PaintBox->hide();
        laSizeIn->clear();
        laSizeCm->clear();
        laDpi->clear();
        laSizeTitle->clear();
        laPageNumber->clear();
        for (QPushButton *b : {bbFirst, bbPrev, bbNext, bbLast})
            b->setEnabled(false);
        return;
    }
    if (swapped)
        UpdateOutputReadouts();
    // The preview paper takes the image output's colour when images are the output, and white for
    // the others.
    screenBackColor = which == aoImage ? m_app.output.OutImageColor : clWhite;
    // The preview is placed in device pixels: a 400 x 300 panel at a pixel ratio of 1.5 is placed
    // in 600 x 450.
    const qreal dpr = PaintBox->PixelRatio();
    glaGradient->setGeometry(paPaint->rect());
    PlacePreview(m_app.metrics, int(std::lround(paPaint->width() * dpr)),
                 int(std::lround(paPaint->height() * dpr)));
    // In the dimension mode the layout depends on the metrics just computed, so it is rebuilt
    // here.
    if (m_app.settings.PageMode == pmDimension)
        RebuildLayout();
    const QRect pr = m_app.metrics.previewRect;
    // m_backBitmapFor records the size asked for, not one received, so a resize to a new size
    // starts one render and repeated calls at that size start none.
    if (BackgroundNeeded() && m_backBitmapFor != pr.size()) {
        // The background picture is made on a worker; until it is there the
        // page is drawn without it.
        m_backBitmapFor = pr.size();
        const int w = pr.width(), h = pr.height();
        const TColor paper = screenBackColor;
        const QString file = m_app.settings.ImageFilename;
        const int opacity = m_app.settings.BackgroundOpacity;
        // The old picture is dropped at once; PaintPreview uses a background only when it has
        // exactly the preview's size.
        screenBackBitmap = QImage();
        m_backgroundPool.start([this, file, opacity, w, h, paper]() {
            // Only copies of what the background needs reach the worker.
            TAppState snapshot;
            snapshot.settings.PageMode = pmColumnsRows;
            snapshot.settings.ImageFilename = file;
            snapshot.settings.BackgroundOpacity = opacity;
            QImage img = RenderBackground(snapshot, w, h, paper);
            // A render of another size is stretched to the exact size, since a background of any
            // other size is not used.
            if (!img.isNull() && (img.width() != w || img.height() != h))
                img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QMetaObject::invokeMethod(
                this,
                [this, img, w, h, file]() {
                    // The picture is taken only while the size asked for is still current, a
                    // background is still wanted and its file is unchanged; otherwise it is
                    // dropped.
                    if (m_backBitmapFor == QSize(w, h) && HasPageBackground(m_app) &&
                        m_app.settings.ImageFilename == file) {
                        screenBackBitmap = img;
                        PaintPreview();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    const QRect logical = PaintBox->FromBitmap(pr);
    PaintBox->show();
    // When the box and the page bitmap already have the right size, the page is composed at once;
    // otherwise the new geometry is set and PaintBoxPaint starts the pass for the new size.
    if (PaintBox->geometry() == logical && screenPageBitmap.size() == pr.size()) {
        PaintPreview();
    } else {
        PaintBox->setGeometry(logical);
        // Repainted through the paint handler with the new size.
        PaintBox->update();
    }
}

void TLayoutForm::PaintPreview()
{
    // While the preview is hidden in a visible window, as after a printer error, nothing is
    // composed; before the window is shown it still is.
    if (PaintBox->isHidden() && isVisible())
        return;
    ++counters.paints;
    // painting stays true until the pass is shown in PassArrived or given up in DropPass.
    painting = true;
    m_cells->BeginRepaint();
    TPageMetrics &m = m_app.metrics;
    TLayoutState &st = m_app.state;
    const QSize size = m.previewRect.size();

    const QRect printable(m.scrOffX, m.scrOffY, m.scrPrintableWidth, m.scrPrintableHeight);
    // The rectangle inside the margins is worked out afresh on every pass from the printable area
    // and the screen resolution.
    ScreenRectMarginsRemoved = MarginRect(QRect(QPoint(0, 0), size), printable, m.scrDpi,
                                          m.scrDpi, m_app.settings);
    // Outside the dimension mode the device page size comes from the margins rectangle.
    if (m_app.settings.PageMode != pmDimension) {
        const QRect dev = DeviceMarginRect(m, m_app.settings);
        m.devPageWidth = dev.width();
        m.devPageHeight = dev.height();
    }
    const bool drawable = BeginPreviewPass(st, m);
    MarginsExceeded = st.MarginsExceeded;
    // Pages are counted from 0, so page 0 with LastPage 2 reads "1 / 3".
    laPageNumber->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(st.LastPage + 1));

    // Pictures that came back since the last pass go into the cache, so
    // the new pass draws them.
    while (!m_arrivals.empty()) {
        const TArrival a = m_arrivals.front();
        m_arrivals.pop_front();
        // Only the first cache entry for the arrival's picture takes it; a null bitmap is stored
        // with a scale of 0.
        for (int i = 0; i < m_app.cellCache.Count(); ++i) {
            PScreenCellData e = m_app.cellCache.Items(i);
            if (e->AssignedPicRec == a.rec) {
                e->BitmapCache = a.bitmap;
                e->BitmapJpgScale = a.bitmap.isNull() ? 0 : a.reduction;
                e->BitmapStretch = 0;
                break;
            }
        }
    }

    // The page is composed from a snapshot; the page shown stays until the
    // new one is there.
    std::shared_ptr<TPreviewPass> pass = MakePreviewPass(m_app);
    pass->page = page;
    pass->size = size;
    pass->printable = printable;
    pass->target = ScreenRectMarginsRemoved;
    pass->scrDpi = m.scrDpi;
    pass->paper = screenBackColor;
    pass->hatchBorder = ActiveOutput() == aoPrinter;
    pass->marginGuides = !MarginsExceeded;
    // While a new list is read the pictures still held are on their way
    // out: none of them is drawn.
    pass->drawCells = drawable && !size.isEmpty() && !BuildingList();
    if (!screenBackBitmap.isNull() && screenBackBitmap.size() == size)
        pass->background = screenBackBitmap;
    pass->placeholders = m_decoder->Placeholders();
    pass->failed = m_decoder->FailedKeys();
    pass->logos = m_decoder->Logos();
    // Each pass gets a higher number; a pass whose number is no longer the latest stops composing
    // and is not shown.
    const quint64 generation = ++m_passGeneration;
    m_composing = true;
    m_composeSize = size;
    UpdatePageNavigation();
    if (!pass->drawCells) {
        // Paper and a message only: quicker drawn than handed over.
        ComposePreviewPass(*pass, {});
        // PassArrived is called directly with the number just taken, so that number is still the
        // latest and the pass is shown at once.
        PassArrived(generation, pass);
        return;
    }
    m_composePool.start([this, generation, pass]() {
        // A pass overtaken before it starts is not composed at all; one overtaken while composing
        // stops through the callback, and a pass given up is not posted.
        if (generation != m_passGeneration.load())
            return;  // a newer pass is wanted
        ComposePreviewPass(*pass, [this, generation] {
            return generation != m_passGeneration.load();
        });
        if (pass->givenUp)
            return;
        // The window waits for this pool before it goes.
        QMetaObject::invokeMethod(
            this, [this, generation, pass]() { PassArrived(generation, pass); },
            Qt::QueuedConnection);
    });
}

void TLayoutForm::DropPass()
{
    // Raising the number makes any pass in flight stale, so PassArrived ignores it; the composing
    // and painting flags are cleared only when a pass was on its way.
    ++m_passGeneration;
    if (m_composing) {
        m_composing = false;
        painting = false;
    }
}

void TLayoutForm::PassArrived(quint64 generation, const std::shared_ptr<TPreviewPass> &pass)
{
    // A pass is taken only if it is the latest one and a pass is still awaited.
    if (generation != m_passGeneration.load() || !m_composing)
        return;
    m_composing = false;
    TLayoutState &st = m_app.state;
    // A pass made for another layout, page or preview size would show stale cells, so a new pass
    // is started in its place.
    if (!PassMatches(*pass, m_app) || pass->page != page ||
        pass->size != m_app.metrics.previewRect.size()) {
        // The layout moved on without asking for a page: draw the one it has.
        PaintPreview();
        return;
    }
    InstallPreviewPass(*pass, m_app);
    ++counters.shown;
    screenPageBitmap = pass->pageBitmap;
    m_pageUnderlay = pass->underlay;
    if (!pass->error.isEmpty())
        StatusBar->showMessage(pass->error);
    // The spacing check is known only when cells were drawn, so a pass without cells keeps the
    // last value.
    if (pass->drawCells)
        SpacingExceeded = st.SpacingExceeded;

    // The decoder is told afresh what this page waits for.
    m_decoder->ClearPlaceholders();
    m_decoder->BeginPass();
    for (const TCellRequest &req : pass->misses)
        m_decoder->Get(req);
    m_decoder->TakeMiss();
    DisplayCellSize();

    // While a list is being read the status is replaced: the preview shows the preparing message
    // and no output can start.
    lastStatus = ShowLayoutStatus(st, m_app.pictures.Count(), page);
    if (BuildingList()) {
        lastStatus.PreviewMessage = tr("Preparing list of pictures...");
        lastStatus.StatusText = m_listStatus;
        lastStatus.IsError = false;
        lastStatus.OutputsEnabled = false;
    }
    if (!lastStatus.PreviewMessage.isEmpty()) {
        QImage &bmp = screenPageBitmap;
        QPainter p(&bmp);
        QFont f = font();
        // The message font is 14 pixels times the pixel ratio, with a minimum of 10: a ratio of 2
        // gives 28 and a ratio of 0.5 gives 10. The text is drawn centred and wrapped, 10 pixels
        // inside the page bitmap.
        f.setPixelSize(std::max(10, int(14 * PaintBox->PixelRatio())));
        f.setBold(lastStatus.IsError);
        p.setFont(f);
        p.setPen(lastStatus.IsError ? QColor(Qt::red) : QColor(0x40, 0x40, 0x40));
        p.drawText(bmp.rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                   lastStatus.PreviewMessage);
    }
    ShowLayoutStatusNow();
    UpdatePageNavigation();
    PaintBox->update();
    painting = false;
    m_cells->EndRepaint();
    // The flag is cleared for each page shown, so pageComplete is sent once per page, once
    // everything on it has arrived.
    m_pageCompleteSent = false;
    // Pictures that arrived while the pass was composing are drawn one by one from here.
    if (!m_arrivals.empty())
        m_arrivalTimer.start();
    CheckPageComplete();
}

void TLayoutForm::ShowLayoutStatusNow()
{
    StatusBar->showMessage(lastStatus.StatusText);
    // No output starts while a print command runs.
    const bool on = lastStatus.OutputsEnabled && !m_printing->Busy();
    bbPrint->setEnabled(on);
    bbOutputPDF->setEnabled(on);
    bbSaveImage->setEnabled(on);
    // The save button follows the same switch as the three outputs.
    dxbSave->setEnabled(on);
}

void TLayoutForm::CellDecoded(const TPictureRec *rec, const QImage &bitmap, int reduction)
{
    // Pictures are drawn one per turn of the event loop, so that input and
    // timers get in between when many arrive at once.
    m_arrivals.push_back({rec, bitmap, reduction});
    if (!m_arrivalTimer.isActive())
        m_arrivalTimer.start();
}

void TLayoutForm::DrawNextArrival()
{
    if (m_arrivals.empty() || m_composing)
        return;  // a pass on its way takes them up when it lands
    // PaintPreview folds every queued arrival into the cache before composing, so one call covers
    // them all.
    if (m_app.state.UseDropShadow) {
        // A cell with its shadow costs too much to draw here: the page is
        // composed again with every picture that has come back.
        PaintPreview();
        return;
    }
    const TArrival a = m_arrivals.front();
    m_arrivals.pop_front();
    // Another shot is asked for while arrivals remain.
    if (!m_arrivals.empty())
        m_arrivalTimer.start();
    // With no page bitmap, the arrival is taken from the queue without reaching the cache.
    if (!screenPageBitmap.isNull()) {
        for (int i = 0; i < m_app.cellCache.Count(); ++i) {
            PScreenCellData e = m_app.cellCache.Items(i);
            if (e->AssignedPicRec != a.rec)
                continue;
            e->BitmapCache = a.bitmap;
            e->BitmapJpgScale = a.bitmap.isNull() ? 0 : a.reduction;
            e->BitmapStretch = 0;
            try {
                // RedrawCell draws into the page bitmap and the underlay and returns the changed
                // area in bitmap pixels, which is turned into box coordinates for the update; a
                // failure is shown in the status bar.
                const QRect r = RedrawCell(m_app, e, true, screenPageBitmap, &m_pageUnderlay);
                if (!r.isEmpty())
                    PaintBox->update(PaintBox->FromBitmap(r));
            } catch (const std::exception &ex) {
                StatusBar->showMessage(QString::fromUtf8(ex.what()));
            }
            break;
        }
    }
    CheckPageComplete();
}

bool TLayoutForm::LayoutOutputsEnabled() const
{
    return lastStatus.OutputsEnabled;
}

bool TLayoutForm::PreviewComplete() const
{
    // The preview is complete when no pass is on its way, there are no placeholders, nothing is
    // pending in the decoder and no arrivals are waiting.
    return !m_composing && m_decoder->Placeholders().isEmpty() && m_decoder->Pending() == 0 &&
           m_arrivals.empty();
}

void TLayoutForm::CheckPageComplete()
{
    // pageComplete is sent only once until PassArrived clears the flag for the next page.
    if (!m_pageCompleteSent && PreviewComplete()) {
        m_pageCompleteSent = true;
        emit pageComplete();
    }
}

void TLayoutForm::PaintBoxPaint(QPainter &p)
{
    const QSize want = m_app.metrics.previewRect.size();
    // A missing bitmap, or one of the wrong size, starts a pass unless a pass for this very size
    // is already composing.
    if (screenPageBitmap.isNull() || screenPageBitmap.size() != want) {
        // Until the page of the new size is composed the old one stands in,
        // stretched, when it has the same shape.
        if (!(m_composing && m_composeSize == want))
            PaintPreview();
        if (!screenPageBitmap.isNull() && !want.isEmpty() &&
            screenPageBitmap.size() != want) {
            const QSize old = screenPageBitmap.size();
            // Same shape means both are wider than tall or neither is: an old 600 x 400 page is
            // stretched into a new 900 x 600 box, while for 400 x 600 nothing is drawn until the
            // pass lands. A square counts as not wide.
            const bool oldWide = old.width() > old.height(), newWide = want.width() > want.height();
            if (oldWide == newWide)
                p.drawImage(PaintBox->rect(), screenPageBitmap);
            return;
        }
    }
    // Nothing is drawn until a first page exists; after that, a 600 x 450 bitmap at a pixel ratio
    // of 1.5 covers 400 x 300 logical pixels.
    if (screenPageBitmap.isNull())
        return;
    // The bitmap holds device pixels: drawn over the box's logical size it
    // lands one to one. (Giving the bitmap the pixel ratio instead would
    // copy it on every paint.)
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(screenPageBitmap.size()) / PaintBox->PixelRatio()),
                screenPageBitmap, QRectF(screenPageBitmap.rect()));
}

void TLayoutForm::UpdatePageNavigation()
{
    const TLayoutState &st = m_app.state;
    laPageNumber->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(st.LastPage + 1));
    // Navigation needs every size, margin and spacing check to pass, in both the form's copies and
    // the state's, and no list may be being read.
    const bool usable = !SizeExceeded && !MarginsExceeded && !SpacingExceeded &&
                        !st.SizeExceeded && !st.MarginsExceeded && !st.SpacingExceeded &&
                        !BuildingList();
    // First and Previous need a page before this one; Next and Last need a page after it.
    bbPrev->setEnabled(page > 0 && usable);
    bbFirst->setEnabled(page > 0 && usable);
    bbNext->setEnabled(page < st.LastPage && usable);
    bbLast->setEnabled(page < st.LastPage && usable);
}

void TLayoutForm::bbFirstClick()
{
    page = 0;
    PaintPreview();
}

void TLayoutForm::bbPrevClick()
{
    // Stepping back stops at page 0, and stepping forward stops at LastPage.
    page = std::max(0, page - 1);
    PaintPreview();
}

void TLayoutForm::bbNextClick()
{
    page = std::min(m_app.state.LastPage, page + 1);
    PaintPreview();
}

void TLayoutForm::bbLastClick()
{
    page = m_app.state.LastPage;
    PaintPreview();
}

void TLayoutForm::DisplayCellSize()
{
    const TPageMetrics &m = m_app.metrics;
    laSizeTitle->setText(tr("Cell Size"));
    // Without a resolution there is no size to show; the check also keeps the divisions below from
    // dividing by zero.
    if (m.dpiX <= 0 || m.dpiY <= 0) {
        laSizeIn->clear();
        laSizeCm->clear();
        laDpi->clear();
        return;
    }
    // A cell of 1200 x 1800 device pixels at 300 dpi is 4 x 6 inches, shown as 10.16 x 15.24 cm
    // after rounding to hundredths; the dpi shown is the vertical one.
    const double w = double(m.devCellWidth) / m.dpiX, h = double(m.devCellHeight) / m.dpiY;
    laSizeIn->setText(InchSizeText(w, h));
    laSizeCm->setText(CmSizeText(w * 2.54, h * 2.54));
    laDpi->setText(tr("Output") + QLatin1Char(' ') + QString::number(m.dpiY) +
                   QStringLiteral(" dpi"));
}

void TLayoutForm::DisplayPictureSize()
{
    const TPageMetrics &m = m_app.metrics;
    const PScreenCellData c = m_app.cellCache.HoveredCell;
    // The read-outs are emptied when no cell is hovered, when the hovered cell has no picture or
    // when there is no resolution.
    if (!c || !c->AssignedPicRec || m.dpiX <= 0 || m.dpiY <= 0) {
        laSizeTitle->clear();
        laSizeIn->clear();
        laSizeCm->clear();
        laDpi->clear();
        return;
    }
    // The cell's width and height are divided by the output resolution, while the dpi shown is the
    // source picture's.
    const double w = double(c->Width) / m.dpiX, h = double(c->Height) / m.dpiY;
    laSizeTitle->setText(tr("Actual Image Size"));
    laSizeIn->setText(InchSizeText(w, h));
    laSizeCm->setText(CmSizeText(w * 2.54, h * 2.54));
    laDpi->setText(tr("Source") + QLatin1Char(' ') + QString::number(c->Dpi) +
                   QStringLiteral(" dpi"));
}

// ---------------------------------------------------------------------------
// Panels

bool TLayoutForm::eventFilter(QObject *o, QEvent *e)
{
    // A wheel over the preview is consumed only when PreviewWheel accepts it; an ignored one goes
    // on to the default handling, which lets the zoomed page scroll.
    if (e->type() == QEvent::Wheel && (o == paPaint || o == glaGradient)) {
        PreviewWheel(static_cast<QWheelEvent *>(e));
        if (e->isAccepted())
            return true;
    }
    // Resizes of the preview and control panels are forwarded without being consumed.
    if (e->type() == QEvent::Resize) {
        if (o == paPaint)
            paPaintResize();
        else if (o == paLayoutControl)
            paLayoutControlResize();
    }
    return QDialog::eventFilter(o, e);
}

void TLayoutForm::SetPreviewZoom(double zoom)
{
    // The zoom is kept between 1 and 4, and a value within 0.01 of 1 counts as 1, so stepping up
    // by 1.25 and back down lands exactly on the unzoomed view.
    zoom = std::clamp(zoom, 1.0, 4.0);
    if (std::abs(zoom - 1.0) < 0.01)
        zoom = 1.0;
    if (zoom == m_previewZoom)
        return;
    m_previewZoom = zoom;
    acZoomOut->setEnabled(zoom > 1.0);
    acZoomIn->setEnabled(zoom < 4.0);
    if (zoom == 1.0) {
        // At a zoom of 1 the scroll area sizes the panel to its viewport again.
        saPreview->setWidgetResizable(true);
    } else {
        // The panel grows by the zoom and scrolls; the page is composed
        // for its new size.
        const QSize view = saPreview->viewport()->size();
        saPreview->setWidgetResizable(false);
        // A zoom of 1.25 over an 800 x 600 viewport makes the panel 1000 x 750; once the event
        // filter sees that resize, paPaintResize recomputes the metrics.
        paPaint->resize(QSize(int(view.width() * zoom), int(view.height() * zoom)));
    }
}

void TLayoutForm::PreviewWheel(QWheelEvent *e)
{
    // Only vertical wheel turns count; a turn with no vertical part is left to others.
    const int dy = e->angleDelta().y();
    if (dy == 0) {
        e->ignore();
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        // Each Ctrl notch multiplies or divides the zoom by 1.25.
        SetPreviewZoom(dy > 0 ? m_previewZoom * 1.25 : m_previewZoom / 1.25);
        e->accept();
        return;
    }
    if (m_previewZoom > 1.0) {
        e->ignore();  // the zoomed page scrolls
        return;
    }
    // Unzoomed, turning the wheel down goes to the next page and up to the previous one; the event
    // is accepted even at the first or last page, so it is not passed on.
    if (dy < 0 && bbNext->isEnabled())
        bbNextClick();
    else if (dy > 0 && bbPrev->isEnabled())
        bbPrevClick();
    e->accept();
}

void TLayoutForm::paPaintResize()
{
    // Resizes before the window is shown do not compute metrics.
    if (isVisible())
        UpdatePageMetrics();
}

void TLayoutForm::paLayoutControlResize()
{
    // The read-outs only while there is room below the output panel.
    const QWidget *output = paLayoutControl->findChild<QWidget *>(QStringLiteral("paOutput"));
    // The read-outs show only when the output panel ends above the room they need: with a panel
    // 700 high and a read-out hint of 80, the output panel must end above 620.
    if (output)
        paCellSize->setVisible(output->geometry().bottom() < paLayoutControl->height() -
                                                                 paCellSize->sizeHint().height());
}

// ---------------------------------------------------------------------------
// Cell editing

QWidget *TLayoutForm::CellPaintBox() { return PaintBox; }
// Focus for cell editing goes to the paint box itself.
QWidget *TLayoutForm::CellFocusPanel() { return PaintBox; }
// The cell editor works in bitmap pixels; these convert between bitmap pixels and the box's
// logical coordinates.
QPoint TLayoutForm::CellToBitmap(const QPoint &p) { return PaintBox->ToBitmap(p); }
QRect TLayoutForm::CellFromBitmap(const QRect &r) { return PaintBox->FromBitmap(r); }

void TLayoutForm::CellUpdateBox(const QRect &r)
{
    PaintBox->update(PaintBox->FromBitmap(r));
}

void TLayoutForm::CellRebuildAndRepaint()
{
    // The layout is rebuilt before the page is composed from it.
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::CellSetFileMark(const QString &sourcePath, bool marked)
{
    // The mark is set in the browser's list by source path.
    m_browser.SetFileMark(sourcePath, marked);
}
