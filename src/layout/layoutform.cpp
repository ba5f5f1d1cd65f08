/*
 * Runs the layout window: a scrolling left column of layout and output tabs, and a right side with
 * preset and project toolbars, the preview, page buttons and a status bar, plus a menu bar
 * mirroring those buttons. The constructor builds widgets, the cell editor and the connections.
 * FormCreate restores size, presets, output and grid values under a change lock; FormShow places
 * the window, checks the printer, starts from a folder, a project or the current pictures and
 * releases the lock; FormClose, run through done, writes the choices back. A folder start reads on
 * a background pool and returns by a queued call, which is dropped unless its request number is
 * still current.
 */
#include "layout/layoutform.h"
#include "layout/printing.h"
#include "engine/cellrender.h"
#include "engine/extensions.h"
#include "engine/pagerender.h"
#include "services/help.h"
#include "services/placement.h"
#include <QScrollArea>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QScrollBar>
#include "layout/browserlink.h"
#include "layout/dimension.h"
#include "layout/dpaddpreset.h"
#include "layout/dpbackground.h"
#include "layout/imageformatoptions.h"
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

// Five inch sizes followed by five centimetre sizes; the third field picks the unit, and
// PhotoSizeText swaps the two numbers for landscape.
const TPhotoSize StandardPhotoSizes[10] = {
    {4, 6, true},   {3, 5, true},   {4, 5, true},   {5, 7, true},   {8, 10, true},
    {9, 13, false}, {10, 15, false}, {13, 18, false}, {20, 30, false}, {30, 45, false},
};

namespace {

// For "print" this loads the resource :/icons/layout/print.svg.
QIcon Icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/layout/%1.svg").arg(QLatin1String(name)));
}

// Paints the silver-to-grey background of the preview panel.
class TGradientPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The gradient is rebuilt from the current height on each paint, so after a resize it still
    // spans the panel from top to bottom.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
        g.setColorAt(1, QColor(0x80, 0x80, 0x80));
        p.fillRect(rect(), g);
    }
};

// Default file dialogs; SetFileDialogs can swap in another implementation of TLayoutFileDialogs.
class TQtFileDialogs : public TLayoutFileDialogs {
public:
    QString OpenFile(QWidget *parent, const QString &title, const QString &dir,
                     const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QString SaveFile(QWidget *parent, const QString &title, const QString &startPath,
                     const QString &filter, QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(parent, title, startPath, filter, selectedFilter);
    }
    // Same as SaveFile, except that Qt asks no overwrite question.
    QString SaveFileNoConfirm(QWidget *parent, const QString &title, const QString &startPath,
                              const QString &filter, QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(parent, title, startPath, filter, selectedFilter,
                                            QFileDialog::DontConfirmOverwrite);
    }
};

// Sets the object name and hands the widget back, so creation and naming fit in one expression.
template <class W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

QString PhotoSizeText(const TPhotoSize &s, bool landscape)
{
    // Example: {4, 6, true} in landscape gives InchSizeText(6, 4); in portrait it gives
    // InchSizeText(4, 6).
    const double a = landscape ? s.second : s.first, b = landscape ? s.first : s.second;
    return s.inch ? InchSizeText(a, b) : CmSizeText(a, b);
}

// ---------------------------------------------------------------------------
// Creation

TLayoutForm::TLayoutForm(TAppState &app, TBrowserLink &browser, TPrinterCaps *printer,
                         QWidget *parent, int preselectedMode)
    : QDialog(parent), m_app(app), m_browser(browser), m_printer(printer),
      m_fileDialogs(std::make_unique<TQtFileDialogs>())
{
    // A negative value means no mode was preselected; FormCreate turns a value of 0 or more into
    // ModePreselected.
    PreselectedMode = preselectedMode;
    setObjectName(QStringLiteral("LayoutForm"));
    setWindowTitle(tr("Create Layout"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Small enough for a 1280 x 800 screen, and for 1600 x 1000 at twice
    // the scale; the left column scrolls when it does not fit.
    setMinimumSize(640, 420);
    KeepOnScreen(this);
    // The default message and question callbacks use message boxes parented to this window.
    showMessage = [this](const QString &title, const QString &text, bool warning) {
        if (warning)
            QMessageBox::warning(this, title, text);
        else
            QMessageBox::information(this, title, text);
    };
    askQuestion = [this](const QString &title, const QString &text) {
        // No is the default button, so pressing Enter or Escape without a choice answers false.
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    // The format dialog is looked up among this window's children and created, parented here, only
    // when none exists, so later exports reuse it; the lambda returns true only when the dialog
    // was accepted.
    askFormatOptions = [this](TImageFileFormat format, TImageEncodeOptions &options) {
        auto *dlg = findChild<TImageFormatOptionsForm *>();
        if (!dlg)
            dlg = new TImageFormatOptionsForm(this);
        return RunDialog(dlg, [&] { return dlg->Execute(format, options, this); }) ==
               QDialog::Accepted;
    };
    m_printing = std::make_unique<TLayoutPrinting>(*this);
    m_decoder = new TPreviewDecoder(this);
    // One thread, so compose jobs queue up and run one at a time.
    m_composePool.setMaxThreadCount(1);
    m_arrivalTimer.setSingleShot(true);
    // A zero-interval single-shot timer runs DrawNextArrival on a later turn of the event loop
    // instead of inside the caller.
    m_arrivalTimer.setInterval(0);
    connect(&m_arrivalTimer, &QTimer::timeout, this, &TLayoutForm::DrawNextArrival);
    connect(m_decoder, &TPreviewDecoder::decoded, this, &TLayoutForm::CellDecoded);
    connect(m_decoder, &TPreviewDecoder::logoDecoded, this, &TLayoutForm::PaintPreview);
    // Order matters: TCellEditor is given this window after the widgets exist, and the gradient's
    // event filter needs m_cells.
    BuildControls();
    m_cells = new TCellEditor(*this, this);
    paCommand = m_cells->paCommand;
    // Entering the background around the page ends the hover.
    glaGradient->installEventFilter(m_cells);
    // ConnectControls ends in BuildMenus, which uses the cell editor's undo and redo actions and
    // its rotate and zoom calls, so it must follow the editor's creation; FormCreate then reads
    // the settings into the finished controls.
    ConnectControls();
    FormCreate();
}

TLayoutForm::~TLayoutForm()
{
    // Stops any folder read first: the worker sees the cancel flag, and the pools are waited on
    // below, so no job runs against a window being destroyed.
    CancelFolderList();
    ++m_passGeneration;
    m_composePool.waitForDone();
    m_backgroundPool.waitForDone();
    // When RestoreWizardMode is set, the page mode in use is saved as the wizard's page mode.
    if (RestoreWizardMode)
        WriteSetting(m_app.settingsPaths, Setting::WizardPageMode, int(m_app.settings.PageMode));
    // Deleted here rather than left to Qt's child cleanup, so it ends while the window's members
    // still exist.
    delete m_decoder;
    m_decoder = nullptr;
    // Cell editing watches the paint box and calls back into this window:
    // it must go before the widgets are taken down.
    delete m_cells;
    m_cells = nullptr;
}

void TLayoutForm::SetFileDialogs(std::unique_ptr<TLayoutFileDialogs> d)
{
    // The previous dialogs object is deleted by the unique_ptr.
    m_fileDialogs = std::move(d);
}

void TLayoutForm::SetPrinter(TPrinterCaps *printer)
{
    // Not owned and may be null; FormCreate and FormShow treat null as no printer.
    m_printer = printer;
}

void TLayoutForm::BuildControls()
{
    // No margins or spacing, so the left column and the preview meet edge to edge.
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Left column.
    paLayoutControl = Named(new QWidget(this), "paLayoutControl");
    // Fixed, so the column width does not follow its content; the scroll area's width is derived
    // from it below.
    paLayoutControl->setFixedWidth(205);
    auto *left = new QVBoxLayout(paLayoutControl);
    left->setContentsMargins(6, 6, 6, 6);
    left->setSpacing(6);

    auto *layoutOptions = Named(new QGroupBox(tr("Layout Options"), paLayoutControl),
                                "paLayoutOptions");
    auto *lo = new QVBoxLayout(layoutOptions);
    lo->setContentsMargins(6, 6, 6, 6);
    paMode = Named(new QGroupBox(layoutOptions), "paMode");
    paMode->setFlat(true);
    auto *modeBox = new QVBoxLayout(paMode);
    modeBox->setContentsMargins(2, 2, 2, 2);
    rbFullSize = Named(new QRadioButton(tr("Simple Page"), paMode), "rbFullSize");
    rbFullSize->setToolTip(tr("One full size image per page"));
    rbDimension = Named(new QRadioButton(tr("Fixed Photo Size"), paMode), "rbDimension");
    rbDimension->setToolTip(tr("Standard and custom photo formats"));
    rbColumnsRows = Named(new QRadioButton(tr("Flexible Grid Layout"), paMode), "rbColumnsRows");
    rbColumnsRows->setToolTip(tr("Images in columns and rows with captions"));
    modeBox->addWidget(rbFullSize);
    modeBox->addWidget(rbDimension);
    modeBox->addWidget(rbColumnsRows);
    lo->addWidget(paMode);

    apcMode = Named(new QTabWidget(layoutOptions), "apcMode");
    apcMode->setDocumentMode(true);
    // General.
    atsGeneral = Named(new QWidget, "atsGeneral");
    {
        auto *g = new QVBoxLayout(atsGeneral);
        g->setContentsMargins(4, 6, 4, 4);
        g->setSpacing(4);
        cbPageFormats = Named(new QComboBox(atsGeneral), "cbPageFormats");
        cbPageFormats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cbPageFormats->setMinimumContentsLength(8);
        g->addWidget(cbPageFormats);
        auto *orient = new QHBoxLayout;
        auto *orientGroup = new QWidget(atsGeneral);
        orientGroup->setLayout(orient);
        orient->setContentsMargins(0, 0, 0, 0);
        rbPagePortrait = Named(new QRadioButton(tr("Portrait"), orientGroup), "rbPagePortrait");
        rbPageLandscape = Named(new QRadioButton(tr("Landscape"), orientGroup), "rbPageLandscape");
        orient->addWidget(rbPagePortrait);
        orient->addWidget(rbPageLandscape);
        g->addWidget(orientGroup);
        bbMargins = Named(new QPushButton(tr("Page Margins..."), atsGeneral), "bbMargins");
        g->addWidget(bbMargins);
        cbGrowToFill = Named(new QCheckBox(tr("Grow to fill cell"), atsGeneral), "cbGrowToFill");
        g->addWidget(cbGrowToFill);
        cbAlignBaseline =
            Named(new QCheckBox(tr("Align to baseline"), atsGeneral), "cbAlignBaseline");
        g->addWidget(cbAlignBaseline);
        auto *rot = new QHBoxLayout;
        cbRotateBestFit =
            Named(new QCheckBox(tr("Rotate for best fit"), atsGeneral), "cbRotateBestFit");
        rot->addWidget(cbRotateBestFit, 1);
        imAutoLeft = Named(new QToolButton(atsGeneral), "imAutoLeft");
        imAutoLeft->setIcon(Icon("rotate-left"));
        imAutoLeft->setAutoRaise(true);
        imAutoLeft->setToolTip(tr("Turn counterclockwise"));
        imAutoRight = Named(new QToolButton(atsGeneral), "imAutoRight");
        imAutoRight->setIcon(Icon("rotate-right"));
        imAutoRight->setAutoRaise(true);
        imAutoRight->setToolTip(tr("Turn clockwise"));
        rot->addWidget(imAutoLeft);
        rot->addWidget(imAutoRight);
        g->addLayout(rot);
        g->addStretch(1);
    }
    // Grid.
    atsGrid = Named(new QWidget, "atsGrid");
    {
        auto *g = new QGridLayout(atsGrid);
        g->setContentsMargins(4, 6, 4, 4);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(4);
        JvED_Columns = Named(new QSpinBox(atsGrid), "JvED_Columns");
        JvED_Columns->setRange(LayoutLimits::MinGrid, LayoutLimits::MaxGrid);
        // Columns 2, rows 3 and spacing 10 are only starting values; FormCreate overwrites them
        // from the settings.
        JvED_Columns->setValue(2);
        JvED_Rows = Named(new QSpinBox(atsGrid), "JvED_Rows");
        JvED_Rows->setRange(LayoutLimits::MinGrid, LayoutLimits::MaxGrid);
        JvED_Rows->setValue(3);
        JvedSpacing = Named(new QDoubleSpinBox(atsGrid), "JvedSpacing");
        JvedSpacing->setRange(0, LayoutLimits::MaxSpacing);
        JvedSpacing->setSingleStep(0.1);
        JvedSpacing->setDecimals(1);
        JvedSpacing->setValue(10);
        cbSpacingUnit = Named(new QComboBox(atsGrid), "cbSpacingUnit");
        // The index order %, inch, cm is the SpacingUnit value; FormCreate clamps the stored unit
        // to 0..2.
        cbSpacingUnit->addItems({QStringLiteral("%"), tr("inch"), tr("cm")});
        g->addWidget(new QLabel(tr("Columns:"), atsGrid), 0, 0);
        g->addWidget(JvED_Columns, 0, 1);
        g->addWidget(new QLabel(tr("Rows:"), atsGrid), 1, 0);
        g->addWidget(JvED_Rows, 1, 1);
        g->addWidget(new QLabel(tr("Spacing:"), atsGrid), 2, 0);
        g->addWidget(JvedSpacing, 2, 1);
        g->addWidget(cbSpacingUnit, 2, 2);
        CB_Borders = Named(new QCheckBox(tr("Borders"), atsGrid), "CB_Borders");
        cbShadows = Named(new QCheckBox(tr("Shadows"), atsGrid), "cbShadows");
        g->addWidget(CB_Borders, 3, 0, 1, 2);
        g->addWidget(cbShadows, 4, 0, 1, 2);
        bbLabeling = Named(new QPushButton(tr("Labeling..."), atsGrid), "bbLabeling");
        bbLabeling->setIcon(Icon("labeling"));
        bbBackground =
            Named(new QPushButton(tr("Background / Logo..."), atsGrid), "bbBackground");
        g->addWidget(bbLabeling, 5, 0, 1, 3);
        g->addWidget(bbBackground, 6, 0, 1, 3);
        g->setRowStretch(7, 1);
    }
    // Photo.
    atsCell = Named(new QWidget, "atsCell");
    {
        auto *g = new QVBoxLayout(atsCell);
        g->setContentsMargins(4, 6, 4, 4);
        g->setSpacing(4);
        // The size list takes the whole width, so that "13cm x 18cm" shows
        // in full; "Custom..." sits below it.
        cbCellSizes = Named(new QComboBox(atsCell), "cbCellSizes");
        bbCustomSize = Named(new QPushButton(tr("Custom..."), atsCell), "bbCustomSize");
        g->addWidget(cbCellSizes);
        g->addWidget(bbCustomSize);
        rbCellPortrait = Named(new QRadioButton(tr("Portrait"), atsCell), "rbCellPortrait");
        rbCellLandscape = Named(new QRadioButton(tr("Landscape"), atsCell), "rbCellLandscape");
        rbCellPapersave = Named(new QRadioButton(tr("Paper Save"), atsCell), "rbCellPapersave");
        g->addWidget(rbCellPortrait);
        g->addWidget(rbCellLandscape);
        g->addWidget(rbCellPapersave);
        cbCutLines = Named(new QCheckBox(tr("Cut marks"), atsCell), "cbCutLines");
        g->addWidget(cbCutLines);
        g->addStretch(1);
    }
    // ChooseStartTab selects these tabs by widget, not by index.
    apcMode->addTab(atsGeneral, tr(" General"));
    apcMode->addTab(atsGrid, tr(" Grid"));
    apcMode->addTab(atsCell, tr(" Photo"));
    lo->addWidget(apcMode);
    left->addWidget(layoutOptions);

    // Output.
    auto *output = Named(new QGroupBox(tr("Output"), paLayoutControl), "paOutput");
    auto *oo = new QVBoxLayout(output);
    oo->setContentsMargins(6, 6, 6, 6);
    apcOutput = Named(new QTabWidget(output), "apcOutput");
    apcOutput->setDocumentMode(true);
    auto makeTab = [](QWidget *tab, QLabel *a, QLabel *b, QPushButton *settings,
                      QPushButton *action) {
        auto *v = new QVBoxLayout(tab);
        v->setContentsMargins(4, 6, 4, 4);
        v->setSpacing(4);
        if (a)
            v->addWidget(a);
        if (b)
            v->addWidget(b);
        v->addWidget(settings);
        v->addWidget(action);
        v->addStretch(1);
    };
    atsPrinter = Named(new QWidget, "atsPrinter");
    laPrinter = Named(new QLabel(atsPrinter), "laPrinter");
    laPrinter->setWordWrap(true);
    bbPrinterSetup = Named(new QPushButton(tr("Printer Setup..."), atsPrinter), "bbPrinterSetup");
    bbPrint = Named(new QPushButton(tr("Print..."), atsPrinter), "bbPrint");
    bbPrint->setIcon(Icon("print"));
    makeTab(atsPrinter, laPrinter, nullptr, bbPrinterSetup, bbPrint);
    atsPDF = Named(new QWidget, "atsPDF");
    laPDFPageSize = Named(new QLabel(atsPDF), "laPDFPageSize");
    laPDFDPI = Named(new QLabel(atsPDF), "laPDFDPI");
    bbPDFOptions = Named(new QPushButton(tr("PDF Settings..."), atsPDF), "bbPDFOptions");
    bbOutputPDF = Named(new QPushButton(tr("Create..."), atsPDF), "bbOutputPDF");
    bbOutputPDF->setIcon(Icon("pdf"));
    makeTab(atsPDF, laPDFPageSize, laPDFDPI, bbPDFOptions, bbOutputPDF);
    atsImage = Named(new QWidget, "atsImage");
    laImagePixels = Named(new QLabel(atsImage), "laImagePixels");
    laImageDPI = Named(new QLabel(atsImage), "laImageDPI");
    bbImageOptions = Named(new QPushButton(tr("Image Settings..."), atsImage), "bbImageOptions");
    bbSaveImage = Named(new QPushButton(tr("Save Image..."), atsImage), "bbSaveImage");
    bbSaveImage->setIcon(Icon("image"));
    makeTab(atsImage, laImagePixels, laImageDPI, bbImageOptions, bbSaveImage);
    // This tab order is relied on: index 0 is the printer tab, which FormShow disables when there
    // is no printer and which acPrint checks, and FormCreate clamps the stored active output to
    // 0..2.
    apcOutput->addTab(atsPrinter, tr(" Printer"));
    apcOutput->addTab(atsPDF, tr("  PDF"));
    apcOutput->addTab(atsImage, tr(" Image"));
    oo->addWidget(apcOutput);
    // Three tabs must fit the narrow column without scroll arrows.
    for (QTabWidget *t : {apcMode, apcOutput}) {
        t->setUsesScrollButtons(false);
        t->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    }
    left->addWidget(output);
    left->addStretch(1);

    paCellSize = Named(new QWidget(paLayoutControl), "paCellSize");
    {
        auto *v = new QVBoxLayout(paCellSize);
        v->setContentsMargins(4, 4, 4, 4);
        v->setSpacing(1);
        laSizeTitle = Named(new QLabel(tr("Cell Size"), paCellSize), "laSizeTitle");
        QFont f = laSizeTitle->font();
        f.setBold(true);
        laSizeTitle->setFont(f);
        laSizeIn = Named(new QLabel(paCellSize), "laSizeIn");
        laSizeCm = Named(new QLabel(paCellSize), "laSizeCm");
        laDpi = Named(new QLabel(paCellSize), "laDpi");
        v->addWidget(laSizeTitle);
        v->addWidget(laSizeIn);
        v->addWidget(laSizeCm);
        v->addWidget(laDpi);
    }
    left->addWidget(paCellSize);
    auto *leftScroll = Named(new QScrollArea(this), "saLayoutControl");
    leftScroll->setWidget(paLayoutControl);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Column width plus the vertical scroll bar's width, so a bar that appears on a short screen
    // does not cover the controls; horizontal scrolling is off.
    leftScroll->setFixedWidth(paLayoutControl->width() +
                              leftScroll->verticalScrollBar()->sizeHint().width());
    root->addWidget(leftScroll);

    // Right side.
    paRight = Named(new QWidget(this), "paRight");
    auto *right = new QVBoxLayout(paRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    tbPreset = Named(new QToolBar(tr("Preset"), paRight), "tbPreset");
    tbPreset->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbPreset->addWidget(new QLabel(QStringLiteral(" ") + tr("Preset") + QStringLiteral(" "),
                                   tbPreset));
    dxBarCombo1 = Named(new QComboBox(tbPreset), "dxBarCombo1");
    dxBarCombo1->setToolTip(tr("List of layout presets"));
    dxBarCombo1->setAccessibleName(tr("Presets"));
    dxBarCombo1->setMinimumContentsLength(18);
    dxBarCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tbPreset->addWidget(dxBarCombo1);
    dxbAddPreset = tbPreset->addAction(Icon("preset-add"), tr("Add/Save layout preset"));
    dxbAddPreset->setObjectName(QStringLiteral("dxbAddPreset"));
    dxbRemovePreset = tbPreset->addAction(Icon("preset-remove"), tr("Remove layout preset"));
    dxbRemovePreset->setObjectName(QStringLiteral("dxbRemovePreset"));
    dxbRemovePreset->setToolTip(tr("Remove current layout preset"));
    bars->addWidget(tbPreset);
    bars->addStretch(1);
    tbLayout = Named(new QToolBar(tr("Layout"), paRight), "tbLayout");
    tbLayout->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxbOpen = tbLayout->addAction(Icon("open"), tr("Open Project"));
    dxbOpen->setObjectName(QStringLiteral("dxbOpen"));
    dxbOpen->setToolTip(tr("Open a saved layout with pictures"));
    dxbSave = tbLayout->addAction(Icon("save"), tr("Save Project"));
    dxbSave->setObjectName(QStringLiteral("dxbSave"));
    dxbSave->setToolTip(tr("Save layout and picture selection"));
    dxBarButton1 = tbLayout->addAction(Icon("help"), QString());
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton1->setToolTip(tr("Help"));
    dxbClose = tbLayout->addAction(Icon("back"), tr("Back to Browser"));
    dxbClose->setObjectName(QStringLiteral("dxbClose"));
    bars->addWidget(tbLayout);
    right->addLayout(bars);

    paPaint = Named(new QWidget(paRight), "paPaint");
    paPaint->setMinimumSize(100, 100);
    // The window filters the events of the paint panel and, at the end of this method, of the left
    // column.
    paPaint->installEventFilter(this);
    glaGradient = Named(new TGradientPanel(paPaint), "glaGradient");
    PaintBox = Named(new TPreviewBox(paPaint), "PaintBox");
    // The preview scrolls once it is zoomed beyond the panel.
    saPreview = Named(new QScrollArea(paRight), "saPreview");
    saPreview->setFrameShape(QFrame::NoFrame);
    saPreview->setWidget(paPaint);
    saPreview->setWidgetResizable(true);
    saPreview->setAlignment(Qt::AlignCenter);
    saPreview->setMinimumSize(100, 100);
    right->addWidget(saPreview, 1);

    paPageControl = Named(new QWidget(paRight), "paPageControl");
    paPageControl->setAutoFillBackground(true);
    {
        QPalette pal = paPageControl->palette();
        pal.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        paPageControl->setPalette(pal);
        auto *h = new QHBoxLayout(paPageControl);
        h->setContentsMargins(8, 4, 8, 4);
        h->setSpacing(8);
        bbFirst = Named(new QPushButton(Icon("first"), tr("&First"), paPageControl), "bbFirst");
        bbPrev = Named(new QPushButton(Icon("prev"), tr("P&rev"), paPageControl), "bbPrev");
        laPageNumber = Named(new QLabel(paPageControl), "laPageNumber");
        laPageNumber->setAlignment(Qt::AlignCenter);
        QPalette lp = laPageNumber->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        laPageNumber->setPalette(lp);
        QFont f = laPageNumber->font();
        f.setBold(true);
        laPageNumber->setFont(f);
        bbNext = Named(new QPushButton(Icon("next"), tr("&Next"), paPageControl), "bbNext");
        bbNext->setLayoutDirection(Qt::RightToLeft);  // icon after the text
        bbLast = Named(new QPushButton(Icon("last"), tr("La&st"), paPageControl), "bbLast");
        bbLast->setLayoutDirection(Qt::RightToLeft);
        h->addWidget(bbFirst);
        h->addWidget(bbPrev);
        h->addWidget(laPageNumber, 1);
        h->addWidget(bbNext);
        h->addWidget(bbLast);
    }
    right->addWidget(paPageControl);
    StatusBar = Named(new QStatusBar(paRight), "StatusBar");
    StatusBar->setSizeGripEnabled(true);
    right->addWidget(StatusBar);
    root->addWidget(paRight, 1);

    paLayoutControl->installEventFilter(this);
}

void TLayoutForm::BuildMenus()
{
    mbLayout = Named(new QMenuBar(this), "mbLayout");
    // Set on the root layout, the menu bar sits above both columns.
    layout()->setMenuBar(mbLayout);
    // Each action goes into its menu and also onto a widget that carries its shortcut. Preview
    // shortcuts sit on paRight, so Home or PageDown typed in the left column's edits do not turn
    // pages.
    auto act = [this](QMenu *menu, const char *name, const QString &text,
                      const QList<QKeySequence> &keys, Qt::ShortcutContext context,
                      const std::function<void()> &slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(context);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        // Shortcuts of the preview's side work while the focus is there.
        (context == Qt::WindowShortcut ? static_cast<QWidget *>(this) : paRight)->addAction(a);
        return a;
    };
    const auto win = Qt::WindowShortcut, preview = Qt::WidgetWithChildrenShortcut;

    QMenu *file = mbLayout->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("miFile"));
    file->addAction(dxbOpen);
    file->addAction(dxbSave);
    file->addSeparator();
    // Shortcuts reach these handlers even while the matching button is disabled, hence the checks;
    // printing also needs the printer tab, which FormShow disables when there is no printer.
    act(file, "acPrint", tr("&Print..."), {QKeySequence::Print}, win, [this] {
        if (bbPrint->isEnabled() && apcOutput->isTabEnabled(0))
            bbPrintClick();
    });
    act(file, "acCreatePdf", tr("Create P&DF..."), {}, win, [this] {
        if (bbOutputPDF->isEnabled())
            bbOutputPDFClick();
    });
    act(file, "acSaveImage", tr("Save &Image..."), {}, win, [this] {
        if (bbSaveImage->isEnabled())
            bbSaveImageClick();
    });
    file->addSeparator();
    // Escape goes back to the browser from anywhere in the window.
    acClose = act(file, "acClose", tr("&Back to Browser"), {QKeySequence(Qt::Key_Escape)}, win,
                  [this] { dxbCloseClick(); });

    QMenu *edit = mbLayout->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("miEdit"));
    edit->addAction(m_cells->acUndo);
    edit->addAction(m_cells->acRedo);
    edit->addSeparator();
    acRotateLeft = act(edit, "acRotateLeft", tr("Turn Picture &Left"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Left)}, preview,
                       [this] { m_cells->RotateFocused(true); });
    acRotateRight = act(edit, "acRotateRight", tr("Turn Picture &Right"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Right)}, preview,
                        [this] { m_cells->RotateFocused(false); });
    acPictureZoomIn = act(edit, "acPictureZoomIn", tr("&Enlarge Picture in Its Cell"),
                          {QKeySequence(Qt::CTRL | Qt::Key_Up)}, preview,
                          [this] { m_cells->ZoomFocused(+10); });
    acPictureZoomOut = act(edit, "acPictureZoomOut", tr("&Shrink Picture in Its Cell"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Down)}, preview,
                           [this] { m_cells->ZoomFocused(-10); });

    QMenu *view = mbLayout->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("miView"));
    // Zoom changes by a factor of 1.5 each way, so zooming in and then out returns to the same
    // zoom; Ctrl+= is added beside the standard zoom-in key.
    acZoomIn = act(view, "acZoomIn", tr("Zoom &In"),
                   {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, win,
                   [this] { SetPreviewZoom(m_previewZoom * 1.5); });
    acZoomOut = act(view, "acZoomOut", tr("Zoom &Out"), {QKeySequence::ZoomOut}, win,
                    [this] { SetPreviewZoom(m_previewZoom / 1.5); });
    // A zoom of 1.0 is the fit-page view.
    acZoomFit = act(view, "acZoomFit", tr("&Fit Page"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
                    win, [this] { SetPreviewZoom(1.0); });
    view->addSeparator();
    // The page keys act only while the matching page button is enabled.
    acFirstPage = act(view, "acFirstPage", tr("F&irst Page"), {QKeySequence(Qt::Key_Home)},
                      preview, [this] { if (bbFirst->isEnabled()) bbFirstClick(); });
    acPrevPage = act(view, "acPrevPage", tr("&Previous Page"), {QKeySequence(Qt::Key_PageUp)},
                     preview, [this] { if (bbPrev->isEnabled()) bbPrevClick(); });
    acNextPage = act(view, "acNextPage", tr("&Next Page"), {QKeySequence(Qt::Key_PageDown)},
                     preview, [this] { if (bbNext->isEnabled()) bbNextClick(); });
    acLastPage = act(view, "acLastPage", tr("&Last Page"), {QKeySequence(Qt::Key_End)},
                     preview, [this] { if (bbLast->isEnabled()) bbLastClick(); });

    // F10 opens the first menu, as desktop programs do.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("scMenuBar"));
    connect(f10, &QShortcut::activated, this, [this] {
        // An empty menu bar is left alone; otherwise the first menu opens as if clicked.
        if (!mbLayout->actions().isEmpty())
            mbLayout->setActiveAction(mbLayout->actions().first());
    });
}

void TLayoutForm::ConnectControls()
{
    // Buttons use clicked and combo boxes use activated, which fire on user action only, so values
    // set from code, as in FormCreate, start no handler.
    connect(rbFullSize, &QRadioButton::clicked, this, &TLayoutForm::rbFullSizeClick);
    connect(rbColumnsRows, &QRadioButton::clicked, this, &TLayoutForm::rbColumnsRowsClick);
    connect(rbDimension, &QRadioButton::clicked, this, &TLayoutForm::rbDimensionClick);
    connect(rbPagePortrait, &QRadioButton::clicked, this, &TLayoutForm::rbPagePortraitClick);
    connect(rbPageLandscape, &QRadioButton::clicked, this, &TLayoutForm::rbPageLandscapeClick);
    connect(cbPageFormats, &QComboBox::activated, this, &TLayoutForm::cbPageFormatsSelect);
    connect(bbMargins, &QPushButton::clicked, this, &TLayoutForm::bbMarginsClick);
    connect(cbGrowToFill, &QCheckBox::clicked, this, &TLayoutForm::cbGrowToFillClick);
    connect(cbAlignBaseline, &QCheckBox::clicked, this, &TLayoutForm::cbAlignBaselineClick);
    connect(cbRotateBestFit, &QCheckBox::clicked, this, &TLayoutForm::cbRotateBestFitClick);
    connect(imAutoLeft, &QToolButton::clicked, this, &TLayoutForm::imAutoLeftClick);
    connect(imAutoRight, &QToolButton::clicked, this, &TLayoutForm::imAutoRightClick);
    // The three spin edits are attached by DecChangeLock.
    connect(cbSpacingUnit, &QComboBox::activated, this, &TLayoutForm::JvED_ColumnsChange);
    connect(CB_Borders, &QCheckBox::clicked, this, &TLayoutForm::CB_BordersClick);
    connect(cbShadows, &QCheckBox::clicked, this, &TLayoutForm::cbShadowsClick);
    connect(bbLabeling, &QPushButton::clicked, this, &TLayoutForm::bbLabelingClick);
    connect(bbBackground, &QPushButton::clicked, this, &TLayoutForm::bbBackgroundClick);
    connect(cbCellSizes, &QComboBox::activated, this, &TLayoutForm::cbCellSizesSelect);
    connect(bbCustomSize, &QPushButton::clicked, this, &TLayoutForm::bbCustomSizeClick);
    connect(rbCellPortrait, &QRadioButton::clicked, this, &TLayoutForm::rbCellPortraitClick);
    connect(rbCellLandscape, &QRadioButton::clicked, this, &TLayoutForm::rbCellLandscapeClick);
    connect(rbCellPapersave, &QRadioButton::clicked, this, &TLayoutForm::rbCellPapersaveClick);
    connect(cbCutLines, &QCheckBox::clicked, this, &TLayoutForm::cbCutLinesClick);
    // currentChanged also fires on changes made from code, which is why FormCreate and FormShow
    // block its signals while they set the tab.
    connect(apcOutput, &QTabWidget::currentChanged, this, &TLayoutForm::apcOutputChange);
    connect(bbPrinterSetup, &QPushButton::clicked, this, &TLayoutForm::bbPrinterSetupClick);
    connect(bbPrint, &QPushButton::clicked, this, &TLayoutForm::bbPrintClick);
    connect(bbPDFOptions, &QPushButton::clicked, this, &TLayoutForm::bbPDFOptionsClick);
    connect(bbImageOptions, &QPushButton::clicked, this, &TLayoutForm::bbImageOptionsClick);
    connect(bbOutputPDF, &QPushButton::clicked, this, &TLayoutForm::bbOutputPDFClick);
    connect(bbSaveImage, &QPushButton::clicked, this, &TLayoutForm::bbSaveImageClick);
    connect(dxBarCombo1, &QComboBox::activated, this, &TLayoutForm::dxBarCombo1Change);
    connect(dxbAddPreset, &QAction::triggered, this, &TLayoutForm::dxbAddPresetClick);
    connect(dxbRemovePreset, &QAction::triggered, this, &TLayoutForm::dxbRemovePresetClick);
    connect(dxbOpen, &QAction::triggered, this, &TLayoutForm::BB_OpenClick);
    connect(dxbSave, &QAction::triggered, this, &TLayoutForm::BB_SaveClick);
    connect(dxBarButton1, &QAction::triggered, this, &TLayoutForm::dxBarButton1Click);
    connect(dxbClose, &QAction::triggered, this, &TLayoutForm::dxbCloseClick);
    connect(bbFirst, &QPushButton::clicked, this, &TLayoutForm::bbFirstClick);
    connect(bbPrev, &QPushButton::clicked, this, &TLayoutForm::bbPrevClick);
    connect(bbNext, &QPushButton::clicked, this, &TLayoutForm::bbNextClick);
    connect(bbLast, &QPushButton::clicked, this, &TLayoutForm::bbLastClick);
    connect(PaintBox, &TPreviewBox::paint, this, &TLayoutForm::PaintBoxPaint);
    connect(PaintBox, &TPreviewBox::wheelTurned, this, &TLayoutForm::PreviewWheel);
    BuildMenus();
}

void TLayoutForm::FormCreate()
{
    const TSettingsPaths &paths = m_app.settingsPaths;
    ModePreselected = PreselectedMode >= 0;
    {
        const TSettingsStore store(SettingsFileFor(paths, skProduct));
        // Without a screen, a 1280 x 960 area is assumed.
        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 960);
        const int w = store.ReadInteger(QStringLiteral("Restore"), QStringLiteral("Width"),
                                        avail.width());
        const int h = store.ReadInteger(QStringLiteral("Restore"), QStringLiteral("Height"),
                                        avail.height());
        // Width and height are clamped between a minimum and the screen size, and std::max keeps
        // the upper bound at least the minimum. Example: a stored 3000 on a 1920 wide screen gives
        // 1920, a stored 400 gives 665, and on a 600 wide screen the bounds are 665..665.
        resize(std::clamp(w, 665, std::max(665, avail.width())),
               std::clamp(h, 608, std::max(608, avail.height())));
        m_app.currentPresetName = ReadSetting(store, Setting::LayoutPreset);
        // A preselected mode that differs from the mode stored for the wizard sets the stored
        // preset back to kNone.
        if (ModePreselected &&
            PreselectedMode != ReadSetting(store, Setting::WizardPageMode))
            m_app.currentPresetName = kNone;
    }
    ReadOutputSettings(paths, m_app.output);
    const int active = ReadSetting(paths, Setting::ActiveOutput);

    // The lock starts at 0 and is taken once here, which disconnects the three spin edits. It is
    // held until FormShow, so setting their values below starts no JvED_ColumnsChange.
    CHANGELOCK = 0;
    IncChangeLock();
    DEFAULTPRESETDISPLAY = tr("<None>");
    MODIFIEDDISPLAY = tr("<Modified>");

    try {
        // A damaged preset list is reported in the status bar, as is an exception; the window
        // opens either way.
        const QString damage = LoadPresetList(m_app);
        if (!damage.isEmpty())
            StatusBar->showMessage(damage);
    } catch (const std::exception &e) {
        StatusBar->showMessage(QString::fromUtf8(e.what()));
    }
    // A remembered preset that is no longer in the list falls back to kNone.
    if (m_app.currentPresetName != kNone && !m_app.presetNames.contains(m_app.currentPresetName))
        m_app.currentPresetName = kNone;
    dxBarCombo1->clear();
    // kNone shows as the translated "<None>"; findText then matches display text, and a name not
    // found gives index -1, an empty selection.
    for (const QString &n : std::as_const(m_app.presetNames))
        dxBarCombo1->addItem(n == kNone ? DEFAULTPRESETDISPLAY : n);
    dxBarCombo1->setCurrentIndex(dxBarCombo1->findText(
        m_app.currentPresetName == kNone ? DEFAULTPRESETDISPLAY : m_app.currentPresetName));

    try {
        std::optional<TPageMode> pre;
        if (ModePreselected)
            pre = TPageMode(std::clamp(PreselectedMode, 0, 2));
        ApplyPreset(m_app, m_app.currentPresetName, pre);
    } catch (const std::exception &e) {
        StatusBar->showMessage(QString::fromUtf8(e.what()));
    }
    lastpreset.clear();
    dxbRemovePreset->setEnabled(m_app.currentPresetName != kNone);

    // The grid controls show the settings read.
    JvED_Columns->setValue(m_app.settings.Columns);
    JvED_Rows->setValue(m_app.settings.Rows);
    JvedSpacing->setValue(m_app.settings.Spacing);
    cbSpacingUnit->setCurrentIndex(std::clamp(m_app.settings.SpacingUnit, 0, 2));
    CB_Borders->setChecked(m_app.settings.PictureBorder != 0);
    cbShadows->setChecked(m_app.settings.DropShadow);
    cbRotateBestFit->setChecked(m_app.settings.RotateBestFit);

    // Printer errors are ignored here; FormShow decides whether printing is offered.
    if (m_printer) {
        try {
            m_printer->SetLandscape(m_app.settings.Landscape);
        } catch (const std::exception &) {
        }
    }
    {
        // Signals are blocked so that restoring the tab does not run apcOutputChange; the clamp
        // makes a bad stored value still pick a tab, for example 7 picks the image tab.
        QSignalBlocker b(apcOutput);
        apcOutput->setCurrentIndex(std::clamp(active, 0, 2));
    }
    UpdateOutputReadouts();
    FillPhotoSizes();
}

// ---------------------------------------------------------------------------
// Change lock

void TLayoutForm::IncChangeLock()
{
    // Only the step from 0 to 1 disconnects; nested calls just count, so two Inc calls leave 2 and
    // need two Dec calls.
    if (CHANGELOCK == 0) {
        disconnect(JvED_Columns, nullptr, this, nullptr);
        disconnect(JvED_Rows, nullptr, this, nullptr);
        disconnect(JvedSpacing, nullptr, this, nullptr);
    }
    ++CHANGELOCK;
}

void TLayoutForm::DecChangeLock()
{
    // Only the step from 1 to 0 reconnects, and the count never drops below 0. Because
    // IncChangeLock removed all the edits' connections to this window, paired calls do not connect
    // twice.
    if (CHANGELOCK == 1) {
        connect(JvED_Columns, &QSpinBox::valueChanged, this, &TLayoutForm::JvED_ColumnsChange);
        connect(JvED_Rows, &QSpinBox::valueChanged, this, &TLayoutForm::JvED_ColumnsChange);
        connect(JvedSpacing, &QDoubleSpinBox::valueChanged, this,
                &TLayoutForm::JvED_ColumnsChange);
    }
    if (CHANGELOCK > 0)
        --CHANGELOCK;
}

// ---------------------------------------------------------------------------
// Showing and closing

void TLayoutForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only shows requested by the program run FormShow.
    if (!e->spontaneous())
        FormShow();
}

void TLayoutForm::FormShow()
{
    if (m_browser.BrowserMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // The browser's frame, title bar and all, becomes this window's
        // frame, kept on the screen.
        const QRect g = m_browser.BrowserGeometry();
        // An empty geometry leaves the window where it is.
        if (!g.isEmpty())
            PlaceByFrame(this, g);
    }

    bool printerOk = false;
    if (m_printer) {
        try {
            const QString name = m_printer->PrinterName();
            if (!name.isEmpty()) {
                laPrinter->setText(name);
                printerOk = true;
            }
        } catch (const std::exception &) {
        }
    }
    // The printer tab is disabled when there is no printer object, no name or an exception; the
    // PDF tab is then chosen with signals blocked, so apcOutputChange does not run.
    apcOutput->setTabEnabled(0, printerOk);
    if (!printerOk) {
        laPrinter->setText(tr("No printer installed"));
        if (apcOutput->currentIndex() == 0) {
            QSignalBlocker b(apcOutput);
            apcOutput->setCurrentIndex(1);
        }
    }
    FillPageFormats();
    // Each show starts at the first page, with the directory taken from the shared state.
    page = 0;
    currentdir = m_app.currentdir;
    // The browser has rebuilt the picture list: earlier edits can no longer
    // be undone.
    m_cells->ClearHistory();

    // Each start choice is used once: it is cleared before use, so a later show starts from the
    // current pictures.
    if (!FolderOnStart.isEmpty()) {
        const QString folder = FolderOnStart;
        FolderOnStart.clear();
        // The read runs in the background; the layout is built now from the current pictures, and
        // again when FolderListArrived takes the result.
        StartFolderList(folder);
        SettingsToControls();
        RebuildLayout();
    } else if (!OpenOnStart.isEmpty()) {
        const QString fn = OpenOnStart;
        OpenOnStart.clear();
        // The layout is built from the current settings before the project file is opened.
        SettingsToControls();
        RebuildLayout();
        OpenKVLFile(fn);
        // CancelFolderList clears m_projectAtStart again.
        m_projectAtStart = true;
        m_projectPreselected = ModePreselected;
    } else {
        SettingsToControls();
        RebuildLayout();
    }

    ChooseStartTab(ModePreselected);
    ModePreselected = false;
    // After FormCreate the count is 1, so the first show brings it to 0 and reconnects the spin
    // edits; a later show decrements only if something still holds the lock.
    if (!m_shownOnce || CHANGELOCK > 0)
        DecChangeLock();
    m_shownOnce = true;
    UpdatePageMetrics();
}

void TLayoutForm::ChooseStartTab(bool preselected)
{
    const bool pageModeActive = ReadSetting(m_app.settingsPaths, Setting::PageModeActive);
    // FormClose stores PageModeActive as whether the General tab was current. A preselected mode,
    // or a non-fullsize mode last left on a mode tab, opens that mode's tab; a preselected
    // fullsize mode leaves the tab as it is.
    if (preselected || (!pageModeActive && m_app.settings.PageMode != pmFullsize)) {
        if (m_app.settings.PageMode == pmColumnsRows)
            apcMode->setCurrentWidget(atsGrid);
        else if (m_app.settings.PageMode == pmDimension)
            apcMode->setCurrentWidget(atsCell);
    } else {
        apcMode->setCurrentWidget(atsGeneral);
    }
}

void TLayoutForm::done(int r)
{
    // Accept and reject both end here, so FormClose runs before the dialog hides, however it is
    // closed.
    FormClose();
    QDialog::done(r);
}

void TLayoutForm::FormClose()
{
    CancelFolderList();
    TLayoutSettings &ls = m_app.settings;
    ls.RotateBestFit = cbRotateBestFit->isChecked();
    // Only the grid mode takes the checkbox into UseRotateBestFit; other modes keep the earlier
    // value.
    m_app.state.UseRotateBestFit =
        ls.PageMode == pmColumnsRows ? cbRotateBestFit->isChecked() : m_app.state.UseRotateBestFit;
    // The direction comes from which arrow is visible: a visible left arrow means
    // counterclockwise, and with both hidden the stored value stays.
    if (!imAutoLeft->isHidden() || !imAutoRight->isHidden())
        ls.CounterClockwise = !imAutoLeft->isHidden();
    ls.GrowToFit = cbGrowToFill->isChecked();
    ls.AlignBaseline = cbAlignBaseline->isChecked();
    ls.DrawCutLines = cbCutLines->isChecked();
    ls.PictureBorder = CB_Borders->isChecked() ? 1 : 0;
    ls.DropShadow = cbShadows->isChecked();
    {
        TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
        WriteSetting(store, Setting::LayoutPreset, m_app.currentPresetName);
        WriteSetting(store, Setting::ActiveOutput, apcOutput->currentIndex());
        // ChooseStartTab reads this back at the next show.
        WriteSetting(store, Setting::PageModeActive, apcMode->currentWidget() == atsGeneral);
        store.Flush();
    }
    // With no preset chosen, the current settings are stored under kNone; a failure is shown as a
    // warning, and closing goes on.
    if (m_app.currentPresetName == kNone) {
        try {
            StorePreset(m_app, kNone);
        } catch (const std::exception &e) {
            Message(windowTitle(), QString::fromUtf8(e.what()), true);
        }
    }
    // The pass, the decoder state, the page bitmaps and the cell cache are released, so a closed
    // window keeps no images.
    DropPass();
    m_decoder->Reset();
    screenPageBitmap = QImage();
    m_pageUnderlay = QImage();
    m_app.cellCache.Clear(0);
}

// ---------------------------------------------------------------------------
// The folder start

QStringList TLayoutForm::ReadFolderPictures(const QString &folder, TPictureRecList &list,
                                            const std::function<bool()> &stopped)
{
    QStringList files;
    ScanFolder(folder, files, PictureExtensions(), false, true, stopped);
    // Reading each picture's facts is the slow part: a read given up stops
    // here.
    for (const QString &file : std::as_const(files)) {
        // Stopping returns an empty list, not the part already read, though records already added
        // stay in `list`.
        if (stopped && stopped())
            return QStringList();
        list.Add(file, true);
    }
    // The listing may have been given up part way.
    if (stopped && stopped())
        return QStringList();
    return files;
}

int TLayoutForm::BeginListRead(const QString &status)
{
    // Any read in progress is cancelled, and its request number retired, first.
    CancelFolderList();
    m_buildingList = true;
    m_listStatus = status;
    // A fresh flag each time; the old worker keeps its own shared pointer to the old flag, which
    // is now set.
    m_listCancel = std::make_shared<std::atomic<bool>>(false);
    // FolderListArrived compares its answer against the number returned here.
    return ++m_listRequest;
}

void TLayoutForm::StartFolderList(const QString &folder)
{
    const int request = BeginListRead(tr("Preparing list of pictures..."));
    // When readFolderPictures is set, it replaces the reader; the default wraps the static
    // ReadFolderPictures and polls the cancel flag.
    auto reader = readFolderPictures;
    if (!reader) {
        reader = [](const QString &f, TPictureRecList &list, const std::atomic<bool> &cancel) {
            return ReadFolderPictures(f, list, [&cancel] { return cancel.load(); });
        };
    }
    // The window waits for this pool before it goes (after setting the
    // cancel flag), so `this` outlives the read; an answer to a read given
    // up since is dropped on arrival.
    m_backgroundPool.start([this, request, reader, folder, cancel = m_listCancel]() {
        // The list is built on the worker inside a shared pointer, so the queued call can carry it
        // to the window's thread without copying the records.
        auto list = std::make_shared<TPictureRecList>();
        const QStringList found = reader(folder, *list, *cancel);
        // Queued to this window's thread, so FolderListArrived runs in the event loop, never on
        // the worker.
        QMetaObject::invokeMethod(
            this, [this, request, list, found]() { FolderListArrived(request, list, found); },
            Qt::QueuedConnection);
    });
}

void TLayoutForm::CancelFolderList()
{
    // Sets the flag that the worker polls.
    if (m_listCancel)
        *m_listCancel = true;
    // Bumping the number only while a read runs makes an answer that is already queued fail the
    // check in FolderListArrived.
    if (m_buildingList)
        ++m_listRequest;
    m_buildingList = false;
    m_projectAtStart = false;
}

void TLayoutForm::FolderListArrived(int request, const std::shared_ptr<TPictureRecList> &list,
                                    const QStringList &found)
{
    // Example: read 3 is cancelled, m_listRequest becomes 4, and the answer carrying 3 is dropped.
    if (request != m_listRequest || !m_buildingList)
        return;
    m_buildingList = false;
    // The records were built on the worker; the list takes them over.
    m_app.pictures.TakeAll(*list);
    // The found names become the checkmark list and multi-folder mode is switched on before the
    // empty check, so both happen even when nothing was found.
    m_app.checkmarkfilelist = found;
    m_app.MultiFolderMode = true;
    if (found.isEmpty()) {
        // Nothing to lay out: the window is not wanted.
        reject();
        return;
    }
    // The first picture found decides the current folder.
    m_app.currentdir = QFileInfo(found.first()).absolutePath();
    currentdir = m_app.currentdir;
    // The browser shows the folder of the first picture, with the pictures
    // found marked.
    m_browser.ShowProjectFolder(m_app.currentdir);
    m_browser.ProjectMarksChanged(m_app);
    page = 0;
    // The layout restarts at the first page for the new pictures.
    RebuildLayout();
    UpdatePageMetrics();
}

