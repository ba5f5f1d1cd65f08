#include "layout/layoutform.h"
#include "layout/printing.h"
#include "engine/cellrender.h"
#include "engine/extensions.h"
#include "engine/pagerender.h"
#include "app/help.h"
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

const TPhotoSize StandardPhotoSizes[10] = {
    {4, 6, true},   {3, 5, true},   {4, 5, true},   {5, 7, true},   {8, 10, true},
    {9, 13, false}, {10, 15, false}, {13, 18, false}, {20, 30, false}, {30, 45, false},
};

namespace {

// The pictures an output left empty, one a line, each with the reason when
// there is more to say than that it could not be read.
QString UnreadableLines(const TExportResult &result)
{
    QStringList lines;
    for (const QString &path : result.unreadable) {
        const QString why = result.unreadableWhy.value(path);
        lines << (why.isEmpty() ? QDir::toNativeSeparators(path)
                                : QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
    }
    return lines.join(QLatin1Char('\n'));
}

const QString kNone = QString::fromLatin1(NoPresetName);

// Up to four significant digits in the general format, locale separator.
QString Num4(double v)
{
    return QLocale().toString(std::round(v * 100.0) / 100.0, 'g', 4);
}

QString InchSizeText(double w, double h)
{
    return Num4(w) + QLatin1Char('"') + QStringLiteral(" x ") + Num4(h) + QLatin1Char('"');
}

QString CmSizeText(double w, double h)
{
    return Num4(w) + QStringLiteral("cm x ") + Num4(h) + QStringLiteral("cm");
}

QIcon Icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/layout/%1.svg").arg(QLatin1String(name)));
}

// Paints the silver-to-grey background of the preview panel.
class TGradientPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
        g.setColorAt(1, QColor(0x80, 0x80, 0x80));
        p.fillRect(rect(), g);
    }
};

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
};

template <class W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

QString PhotoSizeText(const TPhotoSize &s, bool landscape)
{
    const double a = landscape ? s.second : s.first, b = landscape ? s.first : s.second;
    return s.inch ? InchSizeText(a, b) : CmSizeText(a, b);
}

// ---------------------------------------------------------------------------
// Creation

TLayoutForm::TLayoutForm(TAppState &app, TBrowserLink &browser, TPrinterCaps *printer,
                         QWidget *parent)
    : QDialog(parent), m_app(app), m_browser(browser), m_printer(printer),
      m_fileDialogs(std::make_unique<TQtFileDialogs>())
{
    setObjectName(QStringLiteral("LayoutForm"));
    setWindowTitle(tr("Create Layout"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(665, 608);
    showMessage = [this](const QString &title, const QString &text, bool warning) {
        if (warning)
            QMessageBox::warning(this, title, text);
        else
            QMessageBox::information(this, title, text);
    };
    m_printing = std::make_unique<TLayoutPrinting>(*this);
    m_decoder = new TPreviewDecoder(this);
    m_arrivalTimer.setSingleShot(true);
    m_arrivalTimer.setInterval(0);
    connect(&m_arrivalTimer, &QTimer::timeout, this, &TLayoutForm::DrawNextArrival);
    connect(m_decoder, &TPreviewDecoder::decoded, this, &TLayoutForm::CellDecoded);
    connect(m_decoder, &TPreviewDecoder::logoDecoded, this, &TLayoutForm::PaintPreview);
    BuildControls();
    m_cells = new TCellEditor(*this, this);
    paCommand = m_cells->paCommand;
    // Entering the background around the page ends the hover.
    glaGradient->installEventFilter(m_cells);
    ConnectControls();
    FormCreate();
}

TLayoutForm::~TLayoutForm()
{
    CancelFolderList();
    m_backgroundPool.waitForDone();
    if (RestoreWizardMode)
        WriteSetting(m_app.settingsPaths, Setting::WizardPageMode, int(m_app.settings.PageMode));
    delete m_decoder;
    m_decoder = nullptr;
    // Cell editing watches the paint box and calls back into this window:
    // it must go before the widgets are taken down.
    delete m_cells;
    m_cells = nullptr;
}

void TLayoutForm::SetFileDialogs(std::unique_ptr<TLayoutFileDialogs> d)
{
    m_fileDialogs = std::move(d);
}

void TLayoutForm::SetPrinter(TPrinterCaps *printer)
{
    m_printer = printer;
}

void TLayoutForm::BuildControls()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Left column.
    paLayoutControl = Named(new QWidget(this), "paLayoutControl");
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
        auto *sizes = new QHBoxLayout;
        cbCellSizes = Named(new QComboBox(atsCell), "cbCellSizes");
        bbCustomSize = Named(new QPushButton(tr("Custom..."), atsCell), "bbCustomSize");
        sizes->addWidget(cbCellSizes, 1);
        sizes->addWidget(bbCustomSize);
        g->addLayout(sizes);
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
    root->addWidget(paLayoutControl);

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
    paPaint->installEventFilter(this);
    glaGradient = Named(new TGradientPanel(paPaint), "glaGradient");
    PaintBox = Named(new TPreviewBox(paPaint), "PaintBox");
    right->addWidget(paPaint, 1);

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

void TLayoutForm::ConnectControls()
{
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
}

void TLayoutForm::FormCreate()
{
    const TSettingsPaths &paths = m_app.settingsPaths;
    ModePreselected = PreselectedMode >= 0;
    {
        const TSettingsStore store(SettingsFileFor(paths, skProduct));
        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 960);
        const int w = store.ReadInteger(QStringLiteral("Restore"), QStringLiteral("Width"),
                                        avail.width());
        const int h = store.ReadInteger(QStringLiteral("Restore"), QStringLiteral("Height"),
                                        avail.height());
        resize(std::clamp(w, 665, std::max(665, avail.width())),
               std::clamp(h, 608, std::max(608, avail.height())));
        m_app.currentPresetName = ReadSetting(store, Setting::LayoutPreset);
        if (ModePreselected &&
            PreselectedMode != ReadSetting(store, Setting::WizardPageMode))
            m_app.currentPresetName = kNone;
    }
    ReadOutputSettings(paths, m_app.output);
    const int active = ReadSetting(paths, Setting::ActiveOutput);

    CHANGELOCK = 0;
    IncChangeLock();
    DEFAULTPRESETDISPLAY = tr("<None>");
    MODIFIEDDISPLAY = tr("<Modified>");

    try {
        LoadPresetList(m_app);
    } catch (const std::exception &e) {
        StatusBar->showMessage(QString::fromUtf8(e.what()));
    }
    if (m_app.currentPresetName != kNone && !m_app.presetNames.contains(m_app.currentPresetName))
        m_app.currentPresetName = kNone;
    dxBarCombo1->clear();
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

    if (m_printer) {
        try {
            m_printer->SetLandscape(m_app.settings.Landscape);
        } catch (const std::exception &) {
        }
    }
    {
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
    if (CHANGELOCK == 0) {
        disconnect(JvED_Columns, nullptr, this, nullptr);
        disconnect(JvED_Rows, nullptr, this, nullptr);
        disconnect(JvedSpacing, nullptr, this, nullptr);
    }
    ++CHANGELOCK;
}

void TLayoutForm::DecChangeLock()
{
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
    if (!e->spontaneous())
        FormShow();
}

void TLayoutForm::FormShow()
{
    if (m_browser.BrowserMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        const QRect g = m_browser.BrowserGeometry();
        if (!g.isEmpty())
            setGeometry(g);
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
    apcOutput->setTabEnabled(0, printerOk);
    if (!printerOk) {
        laPrinter->setText(tr("No printer installed"));
        if (apcOutput->currentIndex() == 0) {
            QSignalBlocker b(apcOutput);
            apcOutput->setCurrentIndex(1);
        }
    }
    FillPageFormats();
    page = 0;
    currentdir = m_app.currentdir;
    // The browser has rebuilt the picture list: earlier edits can no longer
    // be undone.
    m_cells->ClearHistory();

    if (!FolderOnStart.isEmpty()) {
        const QString folder = FolderOnStart;
        FolderOnStart.clear();
        StartFolderList(folder);
        SettingsToControls();
        RebuildLayout();
    } else if (!OpenOnStart.isEmpty()) {
        const QString fn = OpenOnStart;
        OpenOnStart.clear();
        SettingsToControls();
        RebuildLayout();
        OpenKVLFile(fn);
        m_projectAtStart = true;
        m_projectPreselected = ModePreselected;
    } else {
        SettingsToControls();
        RebuildLayout();
    }

    ChooseStartTab(ModePreselected);
    ModePreselected = false;
    if (!m_shownOnce || CHANGELOCK > 0)
        DecChangeLock();
    m_shownOnce = true;
    UpdatePageMetrics();
}

void TLayoutForm::ChooseStartTab(bool preselected)
{
    const bool pageModeActive = ReadSetting(m_app.settingsPaths, Setting::PageModeActive);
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
    FormClose();
    QDialog::done(r);
}

void TLayoutForm::FormClose()
{
    CancelFolderList();
    TLayoutSettings &ls = m_app.settings;
    ls.RotateBestFit = cbRotateBestFit->isChecked();
    m_app.state.UseRotateBestFit =
        ls.PageMode == pmColumnsRows ? cbRotateBestFit->isChecked() : m_app.state.UseRotateBestFit;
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
        WriteSetting(store, Setting::PageModeActive, apcMode->currentWidget() == atsGeneral);
        store.Flush();
    }
    if (m_app.currentPresetName == kNone) {
        try {
            StorePreset(m_app, kNone);
        } catch (const std::exception &e) {
            Message(windowTitle(), QString::fromUtf8(e.what()), true);
        }
    }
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
    CancelFolderList();
    m_buildingList = true;
    m_listStatus = status;
    m_listCancel = std::make_shared<std::atomic<bool>>(false);
    return ++m_listRequest;
}

void TLayoutForm::StartFolderList(const QString &folder)
{
    const int request = BeginListRead(tr("Preparing list of pictures..."));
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
        auto list = std::make_shared<TPictureRecList>();
        const QStringList found = reader(folder, *list, *cancel);
        QMetaObject::invokeMethod(
            this, [this, request, list, found]() { FolderListArrived(request, list, found); },
            Qt::QueuedConnection);
    });
}

void TLayoutForm::CancelFolderList()
{
    if (m_listCancel)
        *m_listCancel = true;
    if (m_buildingList)
        ++m_listRequest;
    m_buildingList = false;
    m_projectAtStart = false;
}

void TLayoutForm::FolderListArrived(int request, const std::shared_ptr<TPictureRecList> &list,
                                    const QStringList &found)
{
    if (request != m_listRequest || !m_buildingList)
        return;
    m_buildingList = false;
    // The records were built on the worker; the list takes them over.
    m_app.pictures.TakeAll(*list);
    m_app.checkmarkfilelist = found;
    m_app.MultiFolderMode = true;
    if (found.isEmpty()) {
        // Nothing to lay out: the window is not wanted.
        reject();
        return;
    }
    m_app.currentdir = QFileInfo(found.first()).absolutePath();
    currentdir = m_app.currentdir;
    // The browser shows the folder of the first picture, with the pictures
    // found marked.
    m_browser.ShowProjectFolder(m_app.currentdir);
    m_browser.ProjectMarksChanged(m_app);
    page = 0;
    RebuildLayout();
    UpdatePageMetrics();
}

// ---------------------------------------------------------------------------
// Settings and controls

void TLayoutForm::SettingsToControls()
{
    IncChangeLock();
    const TLayoutSettings &ls = m_app.settings;
    rbFullSize->setChecked(ls.PageMode == pmFullsize);
    rbColumnsRows->setChecked(ls.PageMode == pmColumnsRows);
    rbDimension->setChecked(ls.PageMode == pmDimension);
    cbGrowToFill->setText(ls.PageMode == pmFullsize      ? tr("Grow to fill page")
                          : ls.PageMode == pmColumnsRows ? tr("Grow to fill cell")
                                                         : tr("Grow to fill photo"));
    apcMode->setTabVisible(apcMode->indexOf(atsGrid), ls.PageMode == pmColumnsRows);
    apcMode->setTabVisible(apcMode->indexOf(atsCell), ls.PageMode == pmDimension);
    rbPagePortrait->setChecked(!ls.Landscape);
    rbPageLandscape->setChecked(ls.Landscape);
    rbCellPortrait->setChecked(ls.DimOrientation == doPortrait);
    rbCellLandscape->setChecked(ls.DimOrientation == doLandscape);
    rbCellPapersave->setChecked(ls.DimOrientation == doPaperSave);
    cbAlignBaseline->setVisible(ls.PageMode == pmColumnsRows);
    cbRotateBestFit->setVisible(ls.PageMode == pmColumnsRows);
    UpdateDirectionImages();
    cbGrowToFill->setChecked(ls.GrowToFit);
    cbAlignBaseline->setEnabled(!ls.GrowToFit);
    cbAlignBaseline->setChecked(ls.AlignBaseline);
    cbCutLines->setChecked(ls.DrawCutLines);
    // The layout record's own controls.
    JvED_Columns->setValue(ls.Columns);
    JvED_Rows->setValue(ls.Rows);
    JvedSpacing->setValue(ls.Spacing);
    cbSpacingUnit->setCurrentIndex(std::clamp(ls.SpacingUnit, 0, 2));
    CB_Borders->setChecked(ls.PictureBorder != 0);
    cbShadows->setChecked(ls.DropShadow);
    cbRotateBestFit->setChecked(ls.RotateBestFit);
    UpdateDirectionImages();
    DecChangeLock();
}

void TLayoutForm::UpdateDirectionImages()
{
    const TLayoutSettings &ls = m_app.settings;
    bool left, right;
    if (ls.PageMode == pmColumnsRows) {
        const bool on = cbRotateBestFit->isChecked();
        left = on && ls.CounterClockwise;
        right = on && !ls.CounterClockwise;
    } else {
        left = ls.CounterClockwise;
        right = !ls.CounterClockwise;
    }
    imAutoLeft->setVisible(left);
    imAutoRight->setVisible(right);
}

void TLayoutForm::TakeGridControls()
{
    TLayoutSettings &ls = m_app.settings;
    ls.Columns = JvED_Columns->value();
    ls.Rows = JvED_Rows->value();
    ls.Spacing = JvedSpacing->value();
    ls.SpacingUnit = std::max(0, cbSpacingUnit->currentIndex());
    ls.DropShadow = cbShadows->isChecked();
    ls.PictureBorder = CB_Borders->isChecked() ? 1 : 0;
    ls.RotateBestFit = cbRotateBestFit->isChecked();
}

bool TLayoutForm::BackgroundNeeded()
{
    if (HasPageBackground(m_app))
        return true;
    screenBackBitmap = QImage();
    m_backBitmapFor = QSize();
    return false;
}

void TLayoutForm::RefreshAfterSettingsChange(bool presetChosen)
{
    SettingsToControls();
    if (presetChosen) {
        if (m_app.settings.PageMode == pmDimension) {
            apcMode->setCurrentWidget(atsCell);
            FillPhotoSizes();
        } else if (m_app.settings.PageMode == pmColumnsRows) {
            apcMode->setCurrentWidget(atsGrid);
        }
    }
    if (BackgroundNeeded() || PrinterLandscapeDiffers()) {
        SetPrinterLandscape(m_app.settings.Landscape);
        if (m_app.settings.PageMode != pmDimension)
            RebuildLayout();
        UpdatePageMetrics();
    } else {
        RebuildLayout();
        PaintPreview();
    }
}

void TLayoutForm::MarkPresetModified()
{
    if (m_app.currentPresetName == kNone)
        return;
    lastpreset = m_app.currentPresetName;
    m_app.currentPresetName = kNone;
    IncChangeLock();
    dxBarCombo1->setEditable(false);
    dxBarCombo1->setPlaceholderText(MODIFIEDDISPLAY);
    dxBarCombo1->setCurrentIndex(-1);
    DecChangeLock();
    dxbRemovePreset->setEnabled(false);
}

void TLayoutForm::SaveAsPreset(const QString &name)
{
    if (name.isEmpty() || name == kNone)
        return;
    try {
        if (m_app.currentPresetName == kNone)
            StorePreset(m_app, kNone);
        m_app.currentPresetName = name;
        StorePreset(m_app, name);
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    IncChangeLock();
    bool known = false;
    for (const QString &n : std::as_const(m_app.presetNames))
        known = known || n.compare(name, Qt::CaseInsensitive) == 0;
    if (!known) {
        m_app.presetNames.append(name);
        std::sort(m_app.presetNames.begin(), m_app.presetNames.end(),
                  [](const QString &a, const QString &b) {
                      return a.compare(b, Qt::CaseInsensitive) < 0;
                  });
    }
    dxBarCombo1->clear();
    for (const QString &n : std::as_const(m_app.presetNames))
        dxBarCombo1->addItem(n == kNone ? DEFAULTPRESETDISPLAY : n);
    int idx = -1;
    for (int i = 0; i < dxBarCombo1->count(); ++i)
        if (dxBarCombo1->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            idx = i;
    dxBarCombo1->setCurrentIndex(idx);
    DecChangeLock();
    dxbRemovePreset->setEnabled(true);
}

void TLayoutForm::dxBarCombo1Change(int index)
{
    if (CHANGELOCK >= 1 || index < 0)
        return;
    const QString text = dxBarCombo1->itemText(index);
    try {
        if (m_app.currentPresetName == kNone)
            StorePreset(m_app, kNone);
        const QString name = text == DEFAULTPRESETDISPLAY ? kNone : text;
        ApplyPreset(m_app, name);
        m_app.currentPresetName = name;
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    lastpreset.clear();
    RefreshAfterSettingsChange(true);
    dxbRemovePreset->setEnabled(m_app.currentPresetName != kNone);
}

void TLayoutForm::dxbRemovePresetClick()
{
    if (m_app.currentPresetName == kNone)
        return;
    const QString name = m_app.currentPresetName;
    try {
        RemovePreset(m_app, name);
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    IncChangeLock();
    const int idx = dxBarCombo1->findText(name);
    if (idx >= 0)
        dxBarCombo1->removeItem(idx);
    m_app.presetNames.removeAll(name);
    m_app.currentPresetName = kNone;
    dxBarCombo1->setCurrentIndex(dxBarCombo1->findText(DEFAULTPRESETDISPLAY));
    DecChangeLock();
    dxbRemovePreset->setEnabled(false);
    lastpreset.clear();
    if (!PrinterLandscapeDiffers()) {
        PaintPreview();
    } else {
        SetPrinterLandscape(m_app.settings.Landscape);
        UpdatePageMetrics();
    }
}

// ---------------------------------------------------------------------------
// Reactions of the controls

void TLayoutForm::ApplyModeChange(TPageMode mode)
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.PageMode = mode;
    SettingsToControls();
    if (mode == pmColumnsRows)
        apcMode->setCurrentWidget(atsGrid);
    else if (mode == pmDimension)
        apcMode->setCurrentWidget(atsCell);
    MarkPresetModified();
    RebuildLayout();
    if (BackgroundNeeded())
        UpdatePageMetrics();
    else
        PaintPreview();
}

void TLayoutForm::rbFullSizeClick() { ApplyModeChange(pmFullsize); }
void TLayoutForm::rbColumnsRowsClick() { ApplyModeChange(pmColumnsRows); }
void TLayoutForm::rbDimensionClick() { ApplyModeChange(pmDimension); }

void TLayoutForm::rbPagePortraitClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.Landscape = false;
    SetPrinterLandscape(false);
    UpdatePageMetrics();
}

void TLayoutForm::rbPageLandscapeClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.Landscape = true;
    SetPrinterLandscape(true);
    UpdatePageMetrics();
}

void TLayoutForm::cbPageFormatsSelect(int index)
{
    if (index < 0)
        return;
    const TActiveOutput out = ActiveOutput();
    if (out == aoPrinter) {
        if (m_printer) {
            try {
                SelectPaper(*m_printer, cbPageFormats->itemText(index));
            } catch (const EPrinterError &e) {
                Message(windowTitle(), e.Message(), true);
            }
        }
    } else if (out == aoPdf) {
        m_app.output.PDFSizeIndex = index;
        laPDFPageSize->setText(cbPageFormats->itemText(index));
        WriteSetting(m_app.settingsPaths, Setting::PDFSizeIndex, index);
    }
    UpdatePageMetrics();
}

void TLayoutForm::JvED_ColumnsChange()
{
    if (CHANGELOCK > 0)
        return;
    MarkPresetModified();
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::CB_BordersClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.PictureBorder = CB_Borders->isChecked() ? 1 : 0;
    m_app.state.UsePictureBorder = m_app.settings.PictureBorder;
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbShadowsClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.DropShadow = cbShadows->isChecked();
    m_app.state.UseDropShadow = cbShadows->isChecked();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbCutLinesClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.DrawCutLines = cbCutLines->isChecked();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbAlignBaselineClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.AlignBaseline = cbAlignBaseline->isChecked();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbGrowToFillClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.GrowToFit = cbGrowToFill->isChecked();
    cbAlignBaseline->setEnabled(!m_app.settings.GrowToFit);
    for (int i = 0; i < m_app.pictures.Count(); ++i)
        m_app.pictures[i]->zoomfactor = 1.0;
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbRotateBestFitClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.RotateBestFit = cbRotateBestFit->isChecked();
    m_app.state.UseRotateBestFit = cbRotateBestFit->isChecked();
    UpdateDirectionImages();
    if (cbRotateBestFit->isChecked())
        for (int i = 0; i < m_app.pictures.Count(); ++i)
            m_app.pictures[i]->rotateset = -1;
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::imAutoLeftClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.CounterClockwise = false;
    imAutoLeft->hide();
    imAutoRight->show();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::imAutoRightClick()
{
    if (CHANGELOCK > 0)
        return;
    m_app.settings.CounterClockwise = true;
    imAutoRight->hide();
    imAutoLeft->show();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::cbCellSizesSelect(int index)
{
    if (index < 0)
        return;
    const QString text = cbCellSizes->itemText(index);
    TLayoutSettings &ls = m_app.settings;
    const bool landscape = ls.DimOrientation == doLandscape;
    for (const TPhotoSize &s : StandardPhotoSizes) {
        if (PhotoSizeText(s, landscape) != text)
            continue;
        const double f = s.inch ? 1.0 : 1.0 / 2.54;
        ls.Inches = s.inch;
        if (ls.DimOrientation == doPortrait) {
            ls.DimWidth = s.first * f;
            ls.DimHeight = s.second * f;
        } else {
            ls.DimWidth = s.second * f;
            ls.DimHeight = s.first * f;
        }
        MarkPresetModified();
        RebuildLayout();
        PaintPreview();
        return;
    }
}

void TLayoutForm::ApplyDimOrientation(int orientation)
{
    if (CHANGELOCK > 0)
        return;
    TLayoutSettings &ls = m_app.settings;
    ls.DimOrientation = orientation;
    const bool wantTall = orientation == doPortrait;
    if ((wantTall && ls.DimHeight < ls.DimWidth) || (!wantTall && ls.DimWidth < ls.DimHeight))
        std::swap(ls.DimWidth, ls.DimHeight);
    for (int i = 0; i < m_app.pictures.Count(); ++i)
        m_app.pictures[i]->rotateset = -1;
    FillPhotoSizes();
    MarkPresetModified();
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::rbCellPortraitClick() { ApplyDimOrientation(doPortrait); }
void TLayoutForm::rbCellLandscapeClick() { ApplyDimOrientation(doLandscape); }
void TLayoutForm::rbCellPapersaveClick() { ApplyDimOrientation(doPaperSave); }

void TLayoutForm::FillPhotoSizes()
{
    const TLayoutSettings &ls = m_app.settings;
    auto r2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    const double wIn = r2(ls.DimWidth), hIn = r2(ls.DimHeight);
    const double wCm = r2(ls.DimWidth * 2.54), hCm = r2(ls.DimHeight * 2.54);
    int match = -1;
    for (int i = 0; i < 10; ++i) {
        const TPhotoSize &s = StandardPhotoSizes[i];
        if (s.inch != ls.Inches)
            continue;
        const double w = ls.Inches ? wIn : wCm, h = ls.Inches ? hIn : hCm;
        if ((s.first == w && s.second == h) || (s.first == h && s.second == w))
            match = i;
    }
    const bool landscape = ls.DimOrientation == doLandscape;
    QSignalBlocker b(cbCellSizes);
    cbCellSizes->clear();
    if (match < 0)
        cbCellSizes->addItem(ls.Inches ? InchSizeText(ls.DimWidth, ls.DimHeight)
                                       : CmSizeText(ls.DimWidth * 2.54, ls.DimHeight * 2.54));
    int selected = 0;
    auto add = [&](int i) {
        if (i == match)
            selected = cbCellSizes->count();
        cbCellSizes->addItem(PhotoSizeText(StandardPhotoSizes[i], landscape));
    };
    if (ls.Inches) {
        for (int i = 0; i < 10; ++i)
            add(i);
    } else {
        for (int i = 5; i < 10; ++i)
            add(i);
        for (int i = 0; i < 5; ++i)
            add(i);
    }
    cbCellSizes->setCurrentIndex(selected);
}

void TLayoutForm::FillPageFormats()
{
    QSignalBlocker b(cbPageFormats);
    cbPageFormats->clear();
    switch (ActiveOutput()) {
    case aoPrinter: {
        if (!m_printer)
            throw EPrinterError(tr("No printer installed"));
        const TPaperInfos papers = GetPaperInfos(*m_printer);
        const int current = GetCurrentPaperID(*m_printer);
        int sel = -1;
        for (const TPaperInfo &p : papers) {
            if (p.paperID == current)
                sel = cbPageFormats->count();
            cbPageFormats->addItem(p.papername.left(64));
        }
        cbPageFormats->setCurrentIndex(sel);
        break;
    }
    case aoPdf: {
        for (const TPageSize &s : PdfPageSizes)
            cbPageFormats->addItem(QString::fromLatin1(s.Name));
        const TOutputSettings &o = m_app.output;
        cbPageFormats->addItem(PageSizeText(o.CustomPdfWidth, o.CustomPdfHeight, o.CustomPdfInches));
        cbPageFormats->setCurrentIndex(std::clamp(o.PDFSizeIndex, 0, PdfCustomSizeIndex));
        break;
    }
    case aoImage:
        cbPageFormats->addItem(tr("Image"));
        cbPageFormats->setCurrentIndex(0);
        break;
    }
}

void TLayoutForm::UpdateOutputReadouts()
{
    const TOutputSettings &o = m_app.output;
    laPDFPageSize->setText(o.PDFSizeIndex >= 0 && o.PDFSizeIndex < PdfStandardSizeCount
                               ? QString::fromLatin1(PdfPageSizes[size_t(o.PDFSizeIndex)].Name)
                               : PageSizeText(o.CustomPdfWidth, o.CustomPdfHeight,
                                              o.CustomPdfInches));
    laPDFDPI->setText(QString::number(o.PdfDpi) + QStringLiteral(" dpi"));
    laImagePixels->setText(QStringLiteral("%1 x %2").arg(o.OutImageWidth).arg(o.OutImageHeight));
    laImageDPI->setText(QString::number(o.OutImageDpi) + QStringLiteral(" dpi"));
}

TActiveOutput TLayoutForm::ActiveOutput() const
{
    const QWidget *w = apcOutput->currentWidget();
    if (w == atsPDF)
        return aoPdf;
    if (w == atsImage)
        return aoImage;
    return aoPrinter;
}

void TLayoutForm::apcOutputChange(int)
{
    try {
        FillPageFormats();
    } catch (const EPrinterError &) {
    }
    UpdatePageMetrics();
}

bool TLayoutForm::PrinterLandscapeDiffers() const
{
    if (!m_printer)
        return false;
    try {
        return m_printer->Landscape() != m_app.settings.Landscape;
    } catch (const std::exception &) {
        return false;
    }
}

void TLayoutForm::SetPrinterLandscape(bool landscape)
{
    if (!m_printer)
        return;
    try {
        if (m_printer->Landscape() != landscape)
            m_printer->SetLandscape(landscape);
    } catch (const std::exception &) {
    }
}

// ---------------------------------------------------------------------------
// Refresh depths

void TLayoutForm::RebuildLayout()
{
    ++counters.rebuilds;
    TakeGridControls();
    ::RebuildLayout(m_app.state, m_app.metrics, m_app.settings, m_app.pictures, page);
    SizeExceeded = m_app.state.SizeExceeded;
}

void TLayoutForm::UpdatePageMetrics()
{
    ++counters.metrics;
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
    screenBackColor = which == aoImage ? m_app.output.OutImageColor : clWhite;
    const qreal dpr = PaintBox->PixelRatio();
    glaGradient->setGeometry(paPaint->rect());
    PlacePreview(m_app.metrics, int(std::lround(paPaint->width() * dpr)),
                 int(std::lround(paPaint->height() * dpr)));
    if (m_app.settings.PageMode == pmDimension)
        RebuildLayout();
    const QRect pr = m_app.metrics.previewRect;
    if (BackgroundNeeded() && m_backBitmapFor != pr.size()) {
        // The background picture is made on a worker; until it is there the
        // page is drawn without it.
        m_backBitmapFor = pr.size();
        const int w = pr.width(), h = pr.height();
        const TColor paper = screenBackColor;
        const QString file = m_app.settings.ImageFilename;
        const int opacity = m_app.settings.BackgroundOpacity;
        screenBackBitmap = QImage();
        m_backgroundPool.start([this, file, opacity, w, h, paper]() {
            // Only copies of what the background needs reach the worker.
            TAppState snapshot;
            snapshot.settings.PageMode = pmColumnsRows;
            snapshot.settings.ImageFilename = file;
            snapshot.settings.BackgroundOpacity = opacity;
            QImage img = RenderBackground(snapshot, w, h, paper);
            if (!img.isNull() && (img.width() != w || img.height() != h))
                img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QMetaObject::invokeMethod(
                this,
                [this, img, w, h, file]() {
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
    if (PaintBox->isHidden() && isVisible())
        return;
    ++counters.paints;
    painting = true;
    m_cells->BeginRepaint();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    TPageMetrics &m = m_app.metrics;
    TLayoutState &st = m_app.state;
    const QSize size = m.previewRect.size();

    const QRect printable(m.scrOffX, m.scrOffY, m.scrPrintableWidth, m.scrPrintableHeight);
    ScreenRectMarginsRemoved = MarginRect(QRect(QPoint(0, 0), size), printable, m.scrDpi,
                                          m.scrDpi, m_app.settings);
    if (m_app.settings.PageMode != pmDimension) {
        const QRect dev = DeviceMarginRect(m, m_app.settings);
        m.devPageWidth = dev.width();
        m.devPageHeight = dev.height();
    }
    const bool drawable = BeginPreviewPass(st, m);
    MarginsExceeded = st.MarginsExceeded;

    // The page is drawn over an underlay of paper, background and margin
    // guides, kept to erase single cells later. Both bitmaps are kept from
    // pass to pass: touching fresh memory of their size costs more than
    // drawing the frame.
    const QSize bitmapSize = size.isEmpty() ? QSize(1, 1) : size;
    QImage &under = m_pageUnderlay;
    if (under.size() != bitmapSize || under.format() != QImage::Format_RGB32)
        under = QImage(bitmapSize, QImage::Format_RGB32);
    // Texts keep their printed proportions.
    const int dpm = std::max(1, int(std::lround(std::max(1, m.scrDpi) / 0.0254)));
    under.setDotsPerMeterX(dpm);
    under.setDotsPerMeterY(dpm);
    const QColor paper = ColorFromTColor(screenBackColor);
    under.fill(paper);
    {
        QPainter p(&under);
        if (ActiveOutput() == aoPrinter) {
            p.fillRect(under.rect(), QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::FDiagPattern));
            p.fillRect(printable.adjusted(1, 1, -1, -1), paper);
        }
        if (!screenBackBitmap.isNull() && screenBackBitmap.size() == size)
            p.drawImage(printable.topLeft(), screenBackBitmap, printable);
        if (!MarginsExceeded) {
            const QRect &r = ScreenRectMarginsRemoved;
            p.setPen(QPen(QColor(0x87, 0xCE, 0xEB), 0));
            const int h = under.height(), w = under.width();
            if (r.x() > printable.x())
                p.drawLine(r.x() - 1, 1, r.x() - 1, h - 1);
            if (RectRight(r) < RectRight(printable))
                p.drawLine(RectRight(r), 1, RectRight(r), h - 1);
            if (r.y() > printable.y())
                p.drawLine(1, r.y() - 1, w - 1, r.y() - 1);
            if (RectBottom(r) < RectBottom(printable))
                p.drawLine(1, RectBottom(r), w - 1, RectBottom(r));
        }
    }
    QImage &bmp = screenPageBitmap;
    if (bmp.size() != bitmapSize || bmp.format() != QImage::Format_RGB32)
        bmp = QImage(bitmapSize, QImage::Format_RGB32);
    bmp.setDotsPerMeterX(dpm);
    bmp.setDotsPerMeterY(dpm);
    std::memcpy(bmp.bits(), under.constBits(), size_t(under.sizeInBytes()));
    laPageNumber->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(st.LastPage + 1));

    m_app.cellCache.HoveredCell = nullptr;
    // Cells drawn without their picture last time are asked for again.
    for (int i = m_app.cellCache.Count() - 1; i >= 0; --i) {
        PScreenCellData e = m_app.cellCache.Items(i);
        if (e->BitmapCache.isNull() && m_decoder->Placeholders().contains(e->AssignedPicRec))
            m_app.cellCache.Delete(i);
    }
    m_decoder->ClearPlaceholders();
    m_arrivals.clear();
    m_app.cellCache.Clear(PreviewCacheBudget);
    m_decoder->BeginPass();

    // While a new list is read the pictures still held are on their way
    // out: none of them is drawn.
    if (!drawable || size.isEmpty() || BuildingList()) {
        DisplayCellSize();
    } else {
        QPainter p(&bmp);
        TPageHooks hooks;
        // Only a cell whose own picture is on its way is shown as waiting
        // (a miss of the logo, or of a cell redrawn before, is none of it).
        m_decoder->TakeMiss();
        hooks.frameDrawn = [&] { m_decoder->TakeMiss(); };
        hooks.cellDrawn = [&](const QRect &c) {
            if (m_decoder->TakeMiss())
                p.fillRect(c, QColor(0xE8, 0xE8, 0xE8));
        };
        try {
            DrawPage(p, ScreenRectMarginsRemoved, page, nullptr, screenBackColor, okPreview,
                     m_app, m_decoder, hooks);
        } catch (const std::exception &e) {
            StatusBar->showMessage(QString::fromUtf8(e.what()));
        }
        SpacingExceeded = st.SpacingExceeded;
        DisplayCellSize();
    }
    lastStatus = ShowLayoutStatus(st, m_app.pictures.Count(), page);
    if (BuildingList()) {
        lastStatus.PreviewMessage = tr("Preparing list of pictures...");
        lastStatus.StatusText = m_listStatus;
        lastStatus.IsError = false;
        lastStatus.OutputsEnabled = false;
    }
    if (!lastStatus.PreviewMessage.isEmpty()) {
        QPainter p(&bmp);
        QFont f = font();
        f.setPixelSize(std::max(10, int(14 * PaintBox->PixelRatio())));
        f.setBold(lastStatus.IsError);
        p.setFont(f);
        p.setPen(lastStatus.IsError ? QColor(Qt::red) : QColor(0x40, 0x40, 0x40));
        p.drawText(bmp.rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                   lastStatus.PreviewMessage);
    }
    {
        QPainter p(&bmp);
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
        p.drawRect(bmp.rect().adjusted(0, 0, -1, -1));
    }
    ShowLayoutStatusNow();
    UpdatePageNavigation();
    PaintBox->update();
    painting = false;
    m_cells->EndRepaint();
    QGuiApplication::restoreOverrideCursor();
    m_pageCompleteSent = false;
    CheckPageComplete();
}

void TLayoutForm::ShowLayoutStatusNow()
{
    StatusBar->showMessage(lastStatus.StatusText);
    const bool on = lastStatus.OutputsEnabled;
    bbPrint->setEnabled(on);
    bbOutputPDF->setEnabled(on);
    bbSaveImage->setEnabled(on);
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
    if (m_arrivals.empty())
        return;
    const TArrival a = m_arrivals.front();
    m_arrivals.pop_front();
    if (!m_arrivals.empty())
        m_arrivalTimer.start();
    if (!screenPageBitmap.isNull()) {
        for (int i = 0; i < m_app.cellCache.Count(); ++i) {
            PScreenCellData e = m_app.cellCache.Items(i);
            if (e->AssignedPicRec != a.rec)
                continue;
            e->BitmapCache = a.bitmap;
            e->BitmapJpgScale = a.bitmap.isNull() ? 0 : a.reduction;
            e->BitmapStretch = 0;
            try {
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

bool TLayoutForm::PreviewComplete() const
{
    return m_decoder->Placeholders().isEmpty() && m_decoder->Pending() == 0 && m_arrivals.empty();
}

void TLayoutForm::CheckPageComplete()
{
    if (!m_pageCompleteSent && PreviewComplete()) {
        m_pageCompleteSent = true;
        emit pageComplete();
    }
}

void TLayoutForm::PaintBoxPaint(QPainter &p)
{
    const QSize want = m_app.metrics.previewRect.size();
    if (screenPageBitmap.isNull() || screenPageBitmap.size() != want) {
        if (!screenPageBitmap.isNull() && !want.isEmpty()) {
            const QSize old = screenPageBitmap.size();
            const bool oldWide = old.width() > old.height(), newWide = want.width() > want.height();
            if (oldWide == newWide)
                p.drawImage(PaintBox->rect(), screenPageBitmap);
        }
        PaintPreview();
    }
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
    const bool usable = !SizeExceeded && !MarginsExceeded && !SpacingExceeded &&
                        !st.SizeExceeded && !st.MarginsExceeded && !st.SpacingExceeded &&
                        !BuildingList();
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
    if (m.dpiX <= 0 || m.dpiY <= 0) {
        laSizeIn->clear();
        laSizeCm->clear();
        laDpi->clear();
        return;
    }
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
    if (!c || !c->AssignedPicRec || m.dpiX <= 0 || m.dpiY <= 0) {
        laSizeTitle->clear();
        laSizeIn->clear();
        laSizeCm->clear();
        laDpi->clear();
        return;
    }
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
    if (e->type() == QEvent::Resize) {
        if (o == paPaint)
            paPaintResize();
        else if (o == paLayoutControl)
            paLayoutControlResize();
    }
    return QDialog::eventFilter(o, e);
}

void TLayoutForm::paPaintResize()
{
    if (isVisible())
        UpdatePageMetrics();
}

void TLayoutForm::paLayoutControlResize()
{
    // The read-outs only while there is room below the output panel.
    const QWidget *output = paLayoutControl->findChild<QWidget *>(QStringLiteral("paOutput"));
    if (output)
        paCellSize->setVisible(output->geometry().bottom() < paLayoutControl->height() -
                                                                 paCellSize->sizeHint().height());
}

// ---------------------------------------------------------------------------
// Dialogs and outputs

void TLayoutForm::Message(const QString &title, const QString &text, bool warning)
{
    if (showMessage)
        showMessage(title, text, warning);
}

void TLayoutForm::bbMarginsClick()
{
    if (!m_margins)
        m_margins = new TMarginsForm(this);
    TLayoutSettings &ls = m_app.settings;
    const double before[4] = {ls.MarginL, ls.MarginT, ls.MarginR, ls.MarginB};
    const int unitBefore = ls.MarginUnit;
    if (RunDialog(m_margins, [&] { return m_margins->Execute(ls, this); }) != QDialog::Accepted)
        return;
    if (before[0] == ls.MarginL && before[1] == ls.MarginT && before[2] == ls.MarginR &&
        before[3] == ls.MarginB && unitBefore == ls.MarginUnit)
        return;
    if (ls.PageMode == pmDimension)
        RebuildLayout();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::bbCustomSizeClick()
{
    if (!m_dimension)
        m_dimension = new TDimensionForm(this);
    if (RunDialog(m_dimension, [&] {
            return m_dimension->Execute(m_app.settings, m_app.metrics, this);
        }) != QDialog::Accepted)
        return;
    if (m_dimension->OrientationChanged)
        SettingsToControls();
    FillPhotoSizes();
    MarkPresetModified();
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::bbBackgroundClick()
{
    if (!m_background)
        m_background = new TdlgBackground(this);
    if (RunDialog(m_background, [&] { return m_background->Execute(m_app.settings, this); }) !=
        QDialog::Accepted)
        return;
    MarkPresetModified();
    m_backBitmapFor = QSize();  // the picture may have changed under the same size
    UpdatePageMetrics();
}

void TLayoutForm::bbLabelingClick()
{
    m_cells->bbLabelingClick();
}

void TLayoutForm::dxbAddPresetClick()
{
    if (!m_addPreset)
        m_addPreset = new TdlgAddPreset(this);
    QStringList names = m_app.presetNames;
    names.removeAll(kNone);
    if (RunDialog(m_addPreset, [&] { return m_addPreset->Execute(names, lastpreset, this); }) !=
        QDialog::Accepted)
        return;
    SaveAsPreset(m_addPreset->newpreset);
}

void TLayoutForm::bbPDFOptionsClick()
{
    if (!m_pdfOptions) {
        m_pdfOptions = new TPDFOptionsForm(this);
        m_pdfOptions->SetSettingsPaths(m_app.settingsPaths);
    }
    const int r = RunDialog(m_pdfOptions, [&] {
        return m_pdfOptions->Execute(m_app.output, m_app.settings, this);
    });
    if (r != QDialog::Accepted && !m_pdfOptions->CustomApplied)
        return;
    IncChangeLock();
    rbPagePortrait->setChecked(!m_app.settings.Landscape);
    rbPageLandscape->setChecked(m_app.settings.Landscape);
    DecChangeLock();
    SetPrinterLandscape(m_app.settings.Landscape);
    UpdateOutputReadouts();
    if (ActiveOutput() == aoPdf)
        FillPageFormats();
    UpdatePageMetrics();
}

void TLayoutForm::bbImageOptionsClick()
{
    if (!m_imageOptions) {
        m_imageOptions = new TImageOptionsForm(this);
        m_imageOptions->SetSettingsPaths(m_app.settingsPaths);
    }
    if (RunDialog(m_imageOptions, [&] { return m_imageOptions->Execute(m_app.output, this); }) !=
        QDialog::Accepted)
        return;
    UpdateOutputReadouts();
    IncChangeLock();
    m_app.settings.Landscape = !(m_app.output.OutImageWidth < m_app.output.OutImageHeight);
    rbPagePortrait->setChecked(!m_app.settings.Landscape);
    rbPageLandscape->setChecked(m_app.settings.Landscape);
    DecChangeLock();
    SetPrinterLandscape(m_app.settings.Landscape);
    UpdatePageMetrics();
}

int TLayoutForm::RunDialog(QDialog *dialog, const std::function<int()> &run)
{
    if (runDialog)
        return runDialog(dialog, run);
    return run();
}

// Printing is added with the print job.
void TLayoutForm::bbPrinterSetupClick()
{
    m_printing->bbPrinterSetupClick();
}

void TLayoutForm::bbPrintClick()
{
    m_printing->bbPrintClick();
}
void TLayoutForm::bbOutputPDFClick() { RunExport(okPdf); }
void TLayoutForm::bbSaveImageClick() { RunExport(okImage); }

QString TLayoutForm::ChooseExportFile(TOutputKind kind)
{
    if (kind == okPdf) {
        QString fn = m_fileDialogs->SaveFile(this, tr("Create PDF file"),
                                             QDir(m_app.currentdir).filePath(QStringLiteral("album.pdf")),
                                             tr("Adobe PDF Files (*.pdf)"), nullptr);
        if (!fn.isEmpty() && QFileInfo(fn).suffix().isEmpty())
            fn += QStringLiteral(".pdf");
        return fn;
    }
    QStringList filters;
    for (const TImageFormatInfo &f : ImageOutputFormats()) {
        QStringList pats;
        for (const QString &e : f.extensions)
            pats << QLatin1Char('*') + e;
        filters << QStringLiteral("%1 (%2)").arg(f.description, pats.join(QLatin1Char(' ')));
    }
    QString selected = m_lastImageFilter.isEmpty() ? filters.value(0) : m_lastImageFilter;
    QString fn = m_fileDialogs->SaveFile(this, tr("Save Image"),
                                         QDir(m_app.currentdir).filePath(QStringLiteral("album.jpg")),
                                         filters.join(QStringLiteral(";;")), &selected);
    if (fn.isEmpty())
        return fn;
    m_lastImageFilter = selected;
    if (!ImageFormatForPath(fn)) {
        // No known extension: the one of the chosen format.
        const int i = filters.indexOf(selected);
        const auto &formats = ImageOutputFormats();
        fn += (i >= 0 && size_t(i) < formats.size() ? formats[size_t(i)].extensions.value(0)
                                                     : QStringLiteral(".jpg"));
    }
    return fn;
}

void TLayoutForm::RunExport(TOutputKind kind)
{
    const QString fn = ChooseExportFile(kind);
    if (fn.isEmpty())
        return;
    TakeGridControls();
    auto job = std::make_shared<TExportJobState>();
    CopyLayoutForJob(m_app, job->app);
    job->job.kind = kind;
    job->job.outputPath = fn;
    job->job.cancel = &job->cancel;
    const TActiveOutput which = kind == okPdf ? aoPdf : aoImage;

    QProgressDialog progress(kind == okPdf ? tr("Creating PDF file...") : tr("Saving images..."),
                             tr("Abort"), 0, 100, this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    m_exportProgress = &progress;
    connect(&progress, &QProgressDialog::canceled, this, [job]() { job->cancel = true; });

    QPointer<QProgressDialog> guard(&progress);
    job->job.progress = [this, guard](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [guard, done, total]() {
                if (guard && total > 0) {
                    guard->setMaximum(total);
                    guard->setValue(std::min(done, total));
                }
            },
            Qt::QueuedConnection);
    };
    QEventLoop loop;
    TExportResult result;
    bool prepared = true;
    QString prepareError;
    auto future = QtConcurrent::run([job, which, &result, &prepared, &prepareError]() {
        const TLayoutStatus st = PrepareOutputLayout(job->app, which);
        if (!st.OutputsEnabled) {
            prepared = false;
            prepareError = st.StatusText.trimmed();
            return;
        }
        result = ExportLayout(job->app, job->job);
    });
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    future.waitForFinished();
    m_exportProgress = nullptr;
    progress.hide();
    lastExport = result;

    if (!prepared) {
        Message(windowTitle(), prepareError, true);
        return;
    }
    if (result.cancelled)
        return;
    if (!result.ok) {
        Message(windowTitle(), result.error, true);
        return;
    }
    QString text = result.files.size() == 1
                       ? tr("%1 written.").arg(QDir::toNativeSeparators(result.files.first()))
                       : tr("%1 files written to %2.")
                             .arg(result.files.size())
                             .arg(QDir::toNativeSeparators(QFileInfo(fn).absolutePath()));
    if (!result.unreadable.isEmpty())
        text += QLatin1Char('\n') + tr("These pictures could not be read and were left empty:") +
                QLatin1Char('\n') + UnreadableLines(result);
    StatusBar->showMessage(text.section(QLatin1Char('\n'), 0, 0));
    if (!result.unreadable.isEmpty())
        Message(windowTitle(), text, true);
}

void TLayoutForm::dxBarButton1Click()
{
    emit helpRequested(QStringLiteral("Layout Window"));
    OpenHelp(this);
}

void TLayoutForm::dxbCloseClick()
{
    close();
}

QString TLayoutForm::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath();
}

// ---------------------------------------------------------------------------
// Projects

void TLayoutForm::BB_OpenClick()
{
    const QString dir = m_openDialogFile.isEmpty() ? m_app.currentdir
                                                   : QFileInfo(m_openDialogFile).absolutePath();
    const QString fn =
        m_fileDialogs->OpenFile(this, tr("Open Layout"), dir, tr("Layout Files (*.kvl)"));
    if (fn.isEmpty())
        return;
    OpenKVLFile(fn);
}

void TLayoutForm::BB_SaveClick()
{
    QString start;
    if (!m_openDialogFile.isEmpty()) {
        start = m_openDialogFile;
        m_openDialogFile.clear();
    } else {
        start = QDir(m_app.currentdir).filePath(QStringLiteral("layout.kvl"));
    }
    QString fn = m_fileDialogs->SaveFile(this, tr("Save Layout"), start,
                                         tr("Layout Files (*.kvl)"), nullptr);
    if (fn.isEmpty())
        return;
    if (QFileInfo(fn).suffix().isEmpty())
        fn += QStringLiteral(".kvl");
    TakeGridControls();
    m_app.browserFolder = m_browser.BrowserFolder();
    QString error;
    if (!SaveProject(m_app, fn, &error))
        Message(tr("Save Layout"), error, true);
}

void TLayoutForm::OpenKVLFile(const QString &fn)
{
    // A project replaces the pictures a folder start or another project is
    // still reading.
    const int request = BeginListRead(tr("Building picture list..."));
    MarkPresetModified();
    TProjectLoadOptions opts;
    // The browser's list cannot be asked from the worker; it answers from
    // what it lists now.
    opts.isPathInFileList = m_browser.FileListQuery();
    opts.programFolder = ProgramFolder();
    m_decoder->Reset();
    m_cells->ClearHistory();
    m_app.cellCache.Clear(0);
    auto reader = readProject;
    if (!reader) {
        reader = [](const QString &f, TProjectContent &content, QString *error,
                    const TProjectLoadOptions &o) { return ReadProject(f, content, error, o); };
    }
    // As for a folder start: the window outlives the read, and an answer to
    // a read given up since is dropped on arrival.
    m_backgroundPool.start([this, request, fn, opts, reader, cancel = m_listCancel]() mutable {
        opts.stopped = [cancel] { return cancel->load(); };
        auto content = std::make_shared<TProjectContent>();
        QString error;
        const TProjectRead result = reader(fn, *content, &error, opts);
        QMetaObject::invokeMethod(
            this,
            [this, request, fn, result, content, error]() {
                ProjectArrived(request, fn, result, content, error);
            },
            Qt::QueuedConnection);
    });
    StatusBar->showMessage(m_listStatus);
    PaintPreview();
}

void TLayoutForm::ProjectArrived(int request, const QString &fn, TProjectRead result,
                                 const std::shared_ptr<TProjectContent> &content,
                                 const QString &error)
{
    // A read is only stopped when it was given up, and then its answer is
    // stale.
    if (request != m_listRequest || !m_buildingList || result == prStopped)
        return;
    m_buildingList = false;
    const bool atStart = m_projectAtStart;
    m_projectAtStart = false;
    if (result != prOk) {
        // Nothing has been replaced: the layout shown before comes back.
        PaintPreview();
        StatusBar->clearMessage();
        Message(tr("Open Layout"), error, true);
        return;
    }
    // Nothing drawn of the old pictures may arrive once they are gone.
    m_decoder->Reset();
    m_arrivals.clear();
    TProjectReport report;
    ApplyProject(m_app, *content, &report);
    m_openDialogFile = fn;
    currentdir = m_app.currentdir;
    m_browser.ShowProjectFolder(m_app.browserFolder);
    page = 0;
    RefreshAfterSettingsChange(false);
    if (atStart)
        ChooseStartTab(m_projectPreselected);
    m_browser.ProjectMarksChanged(m_app);
    if (report.missing.size() == 1) {
        Message(tr("Open Layout"),
                tr("Could not find the file %1").arg(QFileInfo(report.missing.first()).fileName()),
                true);
    } else if (report.missing.size() > 1) {
        if (!m_report)
            m_report = new TReportForm(this);
        QStringList lines;
        lines << tr("%1 files could not be found").arg(report.missing.size()) +
                     QLatin1Char(':');
        lines << report.missing;
        m_report->LoadLines(lines);
        RunDialog(m_report, [&] { return ShowModalDimmed(m_report, this); });
    }
}

// ---------------------------------------------------------------------------
// Cell editing

QWidget *TLayoutForm::CellPaintBox() { return PaintBox; }
QWidget *TLayoutForm::CellFocusPanel() { return PaintBox; }
QPoint TLayoutForm::CellToBitmap(const QPoint &p) { return PaintBox->ToBitmap(p); }
QRect TLayoutForm::CellFromBitmap(const QRect &r) { return PaintBox->FromBitmap(r); }

void TLayoutForm::CellUpdateBox(const QRect &r)
{
    PaintBox->update(PaintBox->FromBitmap(r));
}

void TLayoutForm::CellRebuildAndRepaint()
{
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::CellSetFileMark(const QString &sourcePath, bool marked)
{
    m_browser.SetFileMark(sourcePath, marked);
}
