/*
 * Builds the preferences dialog and moves values between its controls and a TPreferences. The
 * constructor creates three tabs, keeps each control in a public member with an object name, and
 * wires buttons to slots. Callers run LoadFrom before showing the dialog and StoreTo after it is
 * accepted. The cache folder sits outside that pair: choosing one updates cacheFolder and emits
 * cacheFolderChosen at once. Both folder buttons go through runFolderDialog, which uses
 * chooseFolder when it is set and a standard directory dialog otherwise.
 */
#include "browser/optionsform.h"
#include "services/help.h"
#include "storage/settingscatalog.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// This is the size the Default button puts in both spin boxes; it lies within their 100 to 300
// range.
constexpr int kDefaultThumbSize = 130;

template <class W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(tr("Preferences"));
    pcOptions = Named(new QTabWidget(this), "pcOptions");

    // Viewer
    auto *viewer = new QWidget;
    auto *fit = new QGroupBox(tr(" Fit to Screen "));
    CB_Reduce = Named(new QCheckBox(tr("Reduce if larger than screen")), "CB_Reduce");
    CB_Magnify = Named(new QCheckBox(tr("Magnify if smaller than screen")), "CB_Magnify");
    CB_ResetZoom = Named(new QCheckBox(tr("Reset for each picture")), "CB_ResetZoom");
    auto *fitBox = new QVBoxLayout(fit);
    fitBox->addWidget(CB_Reduce);
    fitBox->addWidget(CB_Magnify);
    fitBox->addWidget(CB_ResetZoom);
    auto *quality = new QGroupBox(tr(" Quality "));
    // Radio buttons in one group box are exclusive with each other, because Qt's auto-exclusivity
    // works among siblings of the same parent. Buttons in different boxes do not affect one
    // another.
    rbQualityFast = Named(new QRadioButton(tr("Fast")), "rbQualityFast");
    rbQualityNormal = Named(new QRadioButton(tr("Normal")), "rbQualityNormal");
    rbQualityBest = Named(new QRadioButton(tr("Best")), "rbQualityBest");
    auto *qualityBox = new QVBoxLayout(quality);
    qualityBox->addWidget(rbQualityFast);
    qualityBox->addWidget(rbQualityNormal);
    qualityBox->addWidget(rbQualityBest);
    auto *wheel = new QGroupBox(tr(" Mouse Wheel "));
    rbWheelZoom = Named(new QRadioButton(tr("Zoom")), "rbWheelZoom");
    rbWheelToggle = Named(new QRadioButton(tr("Next/previous picture")), "rbWheelToggle");
    auto *wheelBox = new QVBoxLayout(wheel);
    wheelBox->addWidget(rbWheelZoom);
    wheelBox->addWidget(rbWheelToggle);
    gbMultimonitor = Named(new QGroupBox(tr(" Multi Monitor ")), "gbMultimonitor");
    cbMultimonitor = Named(new QCheckBox(tr("Show viewer on second screen")), "cbMultimonitor");
    (new QVBoxLayout(gbMultimonitor))->addWidget(cbMultimonitor);
    cbEnableCMS = Named(new QCheckBox(tr("Enable color management (ICM)")), "cbEnableCMS");
    auto *viewerGrid = new QGridLayout(viewer);
    viewerGrid->addWidget(fit, 0, 0);
    viewerGrid->addWidget(quality, 0, 1);
    viewerGrid->addWidget(wheel, 1, 0);
    viewerGrid->addWidget(gbMultimonitor, 1, 1);
    viewerGrid->addWidget(cbEnableCMS, 2, 0, 1, 2);
    // The empty stretching row pushes the groups to the top of the page.
    viewerGrid->setRowStretch(3, 1);
    pcOptions->addTab(viewer, tr("Viewer"));

    // Thumbnails
    auto *thumbs = new QWidget;
    auto *size = new QGroupBox(tr(" Thumbnail Size "));
    seWidth = Named(new QSpinBox, "seWidth");
    seHeight = Named(new QSpinBox, "seHeight");
    for (QSpinBox *s : {seWidth, seHeight}) {
        // A QSpinBox clamps values outside its range. A stored width of 50 would therefore show as
        // 100, and StoreTo would write back 100.
        s->setRange(100, 300);
        s->setSuffix(QStringLiteral(" px"));
    }
    btDefaultSize = Named(new QPushButton(tr("Default")), "btDefaultSize");
    cbThumbsHideCaption = Named(new QCheckBox(tr("Hide filename")), "cbThumbsHideCaption");
    auto *sizeGrid = new QGridLayout(size);
    auto *widthLabel = new QLabel(tr("Width"));
    widthLabel->setBuddy(seWidth);
    auto *heightLabel = new QLabel(tr("Height"));
    heightLabel->setBuddy(seHeight);
    sizeGrid->addWidget(widthLabel, 0, 0);
    sizeGrid->addWidget(seWidth, 0, 1);
    sizeGrid->addWidget(btDefaultSize, 0, 2);
    sizeGrid->addWidget(heightLabel, 1, 0);
    sizeGrid->addWidget(seHeight, 1, 1);
    sizeGrid->addWidget(cbThumbsHideCaption, 2, 0, 1, 3);
    auto *thumbQuality = new QGroupBox(tr(" Quality "));
    rbOptimalQuality = Named(new QRadioButton(tr("Auto")), "rbOptimalQuality");
    rbBestQuality = Named(new QRadioButton(tr("High (slower)")), "rbBestQuality");
    auto *thumbQualityBox = new QVBoxLayout(thumbQuality);
    thumbQualityBox->addWidget(rbOptimalQuality);
    thumbQualityBox->addWidget(rbBestQuality);
    auto *cache = new QGroupBox(tr(" Cache "));
    cbThumbsSingleFile = Named(new QCheckBox(tr("Store cache files centrally")), "cbThumbsSingleFile");
    bbCacheFileLocation = Named(new QPushButton(tr("Cache Folder...")), "bbCacheFileLocation");
    auto *cacheBox = new QHBoxLayout(cache);
    // The stretch factor lets the check box take the spare width, which keeps the button at its
    // natural size.
    cacheBox->addWidget(cbThumbsSingleFile, 1);
    cacheBox->addWidget(bbCacheFileLocation);
    auto *thumbGrid = new QGridLayout(thumbs);
    thumbGrid->addWidget(size, 0, 0);
    thumbGrid->addWidget(thumbQuality, 0, 1);
    thumbGrid->addWidget(cache, 1, 0, 1, 2);
    thumbGrid->setRowStretch(2, 1);
    pcOptions->addTab(thumbs, tr("Thumbnails"));

    // Start
    auto *start = new QWidget;
    auto *initial = new QGroupBox(tr(" Initial Folder "));
    rbLastFolder = Named(new QRadioButton(tr("Folder last opened")), "rbLastFolder");
    rbSpecificFolder = Named(new QRadioButton(tr("Specific folder:")), "rbSpecificFolder");
    edStartupfolder = Named(new QLineEdit, "edStartupfolder");
    bbStartupfolder = Named(new QPushButton(tr("Browse...")), "bbStartupfolder");
    auto *initialGrid = new QGridLayout(initial);
    initialGrid->addWidget(rbLastFolder, 0, 0, 1, 2);
    initialGrid->addWidget(rbSpecificFolder, 1, 0, 1, 2);
    initialGrid->addWidget(edStartupfolder, 2, 0);
    initialGrid->addWidget(bbStartupfolder, 2, 1);
    auto *dbl = new QGroupBox(tr(" Double Click "));
    rbOpen = Named(new QRadioButton(tr("Launch associated application")), "rbOpen");
    rbFullscreen = Named(new QRadioButton(tr("View picture in fullscreen mode")), "rbFullscreen");
    auto *dblBox = new QVBoxLayout(dbl);
    dblBox->addWidget(rbOpen);
    dblBox->addWidget(rbFullscreen);
    auto *startBox = new QVBoxLayout(start);
    startBox->addWidget(initial);
    startBox->addWidget(dbl);
    startBox->addStretch(1);
    pcOptions->addTab(start, tr("Start"));

    auto *buttons = new QDialogButtonBox;
    btOK = Named(buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole), "btOK");
    btCancel = Named(buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole), "btCancel");
    btHelp = Named(buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole), "btHelp");
    // Enter in the dialog presses OK.
    btOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OpenHelpTopic(this, QStringLiteral("preferences")); });

    auto *box = new QVBoxLayout(this);
    box->addWidget(pcOptions);
    box->addWidget(buttons);

    connect(btDefaultSize, &QPushButton::clicked, this, [this] {
        seWidth->setValue(kDefaultThumbSize);
        seHeight->setValue(kDefaultThumbSize);
    });
    // This keeps the button's enabled state in step with the check box while the dialog is open.
    connect(cbThumbsSingleFile, &QCheckBox::toggled, bbCacheFileLocation, &QWidget::setEnabled);
    // toggled fires when the button turns off as well as on, so choosing "Folder last opened" also
    // disables the edit.
    connect(rbSpecificFolder, &QRadioButton::toggled, this, &TOptionsForm::updateFolderEdit);
    connect(bbStartupfolder, &QPushButton::clicked, this, &TOptionsForm::browseStartupFolder);
    connect(bbCacheFileLocation, &QPushButton::clicked, this, &TOptionsForm::browseCacheFolder);
}

void TOptionsForm::LoadFrom(const TPreferences &p, int screens)
{
    // The dialog reopens on the first tab each time.
    pcOptions->setCurrentIndex(0);
    CB_Reduce->setChecked(p.Reduce);
    CB_Magnify->setChecked(p.Magnify);
    CB_ResetZoom->setChecked(p.ResetZoom);
    (p.ResampleQuality == 0 ? rbQualityFast : p.ResampleQuality == 2 ? rbQualityBest : rbQualityNormal)
        ->setChecked(true);
    (p.MouseWheelZoom ? rbWheelZoom : rbWheelToggle)->setChecked(true);
    cbMultimonitor->setChecked(p.MultiMonitor);
    // With fewer than two screens the group is disabled, but its check box still holds the stored
    // value, and StoreTo writes that value back unchanged.
    gbMultimonitor->setEnabled(screens >= 2);
    cbEnableCMS->setChecked(p.EnableCMS);
    seWidth->setValue(p.ThumbWidth);
    seHeight->setValue(p.ThumbHeight);
    cbThumbsHideCaption->setChecked(p.ThumbsHideCaptions);
    (p.ThumbsQuality ? rbBestQuality : rbOptimalQuality)->setChecked(true);
    cbThumbsSingleFile->setChecked(p.CacheSingleFile);
    // This is set directly because setChecked emits no toggled signal when the state does not
    // change.
    bbCacheFileLocation->setEnabled(p.CacheSingleFile);
    cacheFolder = p.CacheFileLocation;
    (p.SpecificFolder ? rbSpecificFolder : rbLastFolder)->setChecked(true);
    edStartupfolder->setText(p.StartupFolder);
    (p.DoubleClickViewer ? rbFullscreen : rbOpen)->setChecked(true);
    // This is called directly for the same reason: if the radio's state did not change, toggled
    // never fired.
    updateFolderEdit();
}

void TOptionsForm::StoreTo(TPreferences &p) const
{
    p.Reduce = CB_Reduce->isChecked();
    p.Magnify = CB_Magnify->isChecked();
    p.ResetZoom = CB_ResetZoom->isChecked();
    // This maps the radio buttons back to 0, 1 and 2, the inverse of LoadFrom.
    p.ResampleQuality = rbQualityFast->isChecked() ? 0 : rbQualityBest->isChecked() ? 2 : 1;
    p.ResampleFilter = ResampleFilterFor(p.ResampleQuality);
    p.MouseWheelZoom = rbWheelZoom->isChecked();
    p.MultiMonitor = cbMultimonitor->isChecked();
    p.EnableCMS = cbEnableCMS->isChecked();
    p.ThumbsHideCaptions = cbThumbsHideCaption->isChecked();
    p.ThumbsQuality = rbBestQuality->isChecked();
    p.CacheSingleFile = cbThumbsSingleFile->isChecked();
    p.ThumbHeight = seHeight->value();
    p.ThumbWidth = seWidth->value();
    // The aspect is height over width; for example, width 200 and height 150 give 0.75. The spin
    // box minimum of 100 keeps the divisor from reaching zero.
    p.ThumbAspect = double(p.ThumbHeight) / double(p.ThumbWidth);
    p.SpecificFolder = rbSpecificFolder->isChecked();
    // The text is stored even when "Folder last opened" is chosen, so it is still there if the
    // user switches back.
    p.StartupFolder = edStartupfolder->text();
    p.DoubleClickViewer = rbFullscreen->isChecked();
}

void TOptionsForm::updateFolderEdit()
{
    const bool on = rbSpecificFolder->isChecked();
    edStartupfolder->setEnabled(on);
    QPalette pal = edStartupfolder->palette();
    // When off, the edit's background takes the dialog's Button colour so it looks greyed; when
    // on, it gets the Base colour back.
    pal.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    edStartupfolder->setPalette(pal);
}

QString TOptionsForm::runFolderDialog(const QString &title, const QString &start)
{
    if (chooseFolder)
        return chooseFolder(title, start);
    return QFileDialog::getExistingDirectory(this, title, start);
}

void TOptionsForm::browseStartupFolder()
{
    QString start = edStartupfolder->text();
    // An empty entry, or a path that is not an existing folder, starts the dialog on the desktop
    // instead.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder = runFolderDialog(tr("Select the initial folder"), start);
    if (folder.isEmpty())
        return;
    // The edit shows native separators. Checking the radio button afterwards enables the edit
    // through the toggled connection.
    edStartupfolder->setText(QDir::toNativeSeparators(folder));
    rbSpecificFolder->setChecked(true);
}

void TOptionsForm::browseCacheFolder()
{
    // The stored folder is the starting point only while it still exists as a folder.
    const QString start = !cacheFolder.isEmpty() && QFileInfo(cacheFolder).isDir() ? cacheFolder : defaultCacheFolder;
    QString folder = runFolderDialog(tr("Select the location for the cache files"), start);
    if (folder.isEmpty())
        return;
    // For example, "/data/cache" becomes "/data/cache/", matching the form the signal promises.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    cacheFolder = folder;
    // The signal is emitted while the dialog is still open, so the choice holds even if Cancel
    // follows.
    emit cacheFolderChosen(folder);
}
