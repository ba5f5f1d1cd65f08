// The layout window: its settings and controls, and how they react.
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
// Settings and controls

void TLayoutForm::SettingsToControls()
{
    // Holds the change lock while the controls are set, so their handlers below, which return
    // while CHANGELOCK is above zero, neither write the values back into the settings nor repaint;
    // the DecChangeLock at the end must pair with this call.
    IncChangeLock();
    const TLayoutSettings &ls = m_app.settings;
    rbFullSize->setChecked(ls.PageMode == pmFullsize);
    rbColumnsRows->setChecked(ls.PageMode == pmColumnsRows);
    rbDimension->setChecked(ls.PageMode == pmDimension);
    // The one check box gets a caption naming what it grows a picture to in each of the three
    // modes.
    cbGrowToFill->setText(ls.PageMode == pmFullsize      ? tr("Grow to fill page")
                          : ls.PageMode == pmColumnsRows ? tr("Grow to fill cell")
                                                         : tr("Grow to fill photo"));
    // Only the tab of the current mode is shown: the grid tab in columns-and-rows mode, the cell
    // tab in dimension mode, and neither in full-size mode.
    apcMode->setTabVisible(apcMode->indexOf(atsGrid), ls.PageMode == pmColumnsRows);
    apcMode->setTabVisible(apcMode->indexOf(atsCell), ls.PageMode == pmDimension);
    rbPagePortrait->setChecked(!ls.Landscape);
    rbPageLandscape->setChecked(ls.Landscape);
    rbCellPortrait->setChecked(ls.DimOrientation == doPortrait);
    rbCellLandscape->setChecked(ls.DimOrientation == doLandscape);
    rbCellPapersave->setChecked(ls.DimOrientation == doPaperSave);
    // Baseline alignment and best-fit rotation are offered only in columns-and-rows mode.
    cbAlignBaseline->setVisible(ls.PageMode == pmColumnsRows);
    cbRotateBestFit->setVisible(ls.PageMode == pmColumnsRows);
    UpdateDirectionImages();
    cbGrowToFill->setChecked(ls.GrowToFit);
    // Baseline alignment is greyed out while grow-to-fill is on.
    cbAlignBaseline->setEnabled(!ls.GrowToFit);
    cbAlignBaseline->setChecked(ls.AlignBaseline);
    cbCutLines->setChecked(ls.DrawCutLines);
    // The layout record's own controls.
    JvED_Columns->setValue(ls.Columns);
    JvED_Rows->setValue(ls.Rows);
    JvedSpacing->setValue(ls.Spacing);
    // A stored unit outside 0..2 is clamped, so for example 5 selects index 2 instead of leaving
    // the box without a selection.
    cbSpacingUnit->setCurrentIndex(std::clamp(ls.SpacingUnit, 0, 2));
    CB_Borders->setChecked(ls.PictureBorder != 0);
    cbShadows->setChecked(ls.DropShadow);
    cbRotateBestFit->setChecked(ls.RotateBestFit);
    // Called a second time because in columns-and-rows mode the arrows depend on cbRotateBestFit,
    // which only now holds the loaded value; the first call saw the box's previous state.
    UpdateDirectionImages();
    DecChangeLock();
}

void TLayoutForm::UpdateDirectionImages()
{
    // At most one of the two arrow images shows. In columns-and-rows mode both hide when best-fit
    // rotation is unchecked, e.g. CounterClockwise true with the box unchecked gives left and
    // right both false; in the other modes exactly one shows.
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
    // Copies the grid tab's controls back into the settings; mode, orientation and the other
    // settings are left as they are.
    TLayoutSettings &ls = m_app.settings;
    ls.Columns = JvED_Columns->value();
    ls.Rows = JvED_Rows->value();
    ls.Spacing = JvedSpacing->value();
    // A combo without a selection (-1) is stored as unit 0.
    ls.SpacingUnit = std::max(0, cbSpacingUnit->currentIndex());
    ls.DropShadow = cbShadows->isChecked();
    ls.PictureBorder = CB_Borders->isChecked() ? 1 : 0;
    ls.RotateBestFit = cbRotateBestFit->isChecked();
}

bool TLayoutForm::BackgroundNeeded()
{
    // Without a page background, the scaled background bitmap and the size it was made for are
    // released.
    if (HasPageBackground(m_app))
        return true;
    screenBackBitmap = QImage();
    m_backBitmapFor = QSize();
    return false;
}

void TLayoutForm::RefreshAfterSettingsChange(bool presetChosen)
{
    SettingsToControls();
    // Only a newly chosen preset brings its mode's tab to the front; full-size mode has no tab of
    // its own.
    if (presetChosen) {
        if (m_app.settings.PageMode == pmDimension) {
            apcMode->setCurrentWidget(atsCell);
            FillPhotoSizes();
        } else if (m_app.settings.PageMode == pmColumnsRows) {
            apcMode->setCurrentWidget(atsGrid);
        }
    }
    // When a background must be prepared or the printer's orientation disagrees with the settings,
    // the printer is turned first and UpdatePageMetrics is called in place of PaintPreview; in
    // dimension mode the layout is not rebuilt on this path.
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
    // Only the first change after a preset was chosen does anything; later changes find the name
    // already kNone.
    if (m_app.currentPresetName == kNone)
        return;
    // The preset's name is remembered in lastpreset before the working settings become unnamed.
    lastpreset = m_app.currentPresetName;
    m_app.currentPresetName = kNone;
    IncChangeLock();
    // Under the lock the combo shows the placeholder with no item selected, so dxBarCombo1Change,
    // which also ignores index -1, loads no preset.
    dxBarCombo1->setEditable(false);
    dxBarCombo1->setPlaceholderText(MODIFIEDDISPLAY);
    dxBarCombo1->setCurrentIndex(-1);
    DecChangeLock();
    dxbRemovePreset->setEnabled(false);
}

void TLayoutForm::SaveAsPreset(const QString &name)
{
    // An empty name or kNone itself is ignored; kNone holds the unnamed working settings.
    if (name.isEmpty() || name == kNone)
        return;
    try {
        // Unnamed working settings are first stored under kNone as well, so they can be chosen
        // again from the default entry.
        if (m_app.currentPresetName == kNone)
            StorePreset(m_app, kNone);
        m_app.currentPresetName = name;
        StorePreset(m_app, name);
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    IncChangeLock();
    // Names are compared without regard to case, so saving under "party" when "Party" exists adds
    // no second list entry.
    bool known = false;
    for (const QString &n : std::as_const(m_app.presetNames))
        known = known || n.compare(name, Qt::CaseInsensitive) == 0;
    if (!known) {
        m_app.presetNames.append(name);
        // The list is kept sorted without regard to case.
        std::sort(m_app.presetNames.begin(), m_app.presetNames.end(),
                  [](const QString &a, const QString &b) {
                      return a.compare(b, Qt::CaseInsensitive) < 0;
                  });
    }
    // The combo is rebuilt from the list, kNone being shown as DEFAULTPRESETDISPLAY; the last item
    // matching the name regardless of case is selected.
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
    // Ignored while the controls are being set under the lock and when the combo has no selection.
    if (CHANGELOCK >= 1 || index < 0)
        return;
    const QString text = dxBarCombo1->itemText(index);
    try {
        // The unnamed working settings are saved under kNone before another preset replaces them;
        // the default entry brings them back.
        if (m_app.currentPresetName == kNone)
            StorePreset(m_app, kNone);
        // The default entry stands for kNone.
        const QString name = text == DEFAULTPRESETDISPLAY ? kNone : text;
        ApplyPreset(m_app, name);
        m_app.currentPresetName = name;
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    // Choosing a preset ends any modified state, so the remembered name is forgotten;
    // RefreshAfterSettingsChange(true) also brings the mode's tab forward.
    lastpreset.clear();
    RefreshAfterSettingsChange(true);
    // Only a named preset can be removed.
    dxbRemovePreset->setEnabled(m_app.currentPresetName != kNone);
}

void TLayoutForm::dxbRemovePresetClick()
{
    if (m_app.currentPresetName == kNone)
        return;
    // Copied because currentPresetName is reset below.
    const QString name = m_app.currentPresetName;
    try {
        // If removal throws, the list, the combo and the current name are left as they were.
        RemovePreset(m_app, name);
    } catch (const std::exception &e) {
        Message(windowTitle(), QString::fromUtf8(e.what()), true);
        return;
    }
    IncChangeLock();
    // findText matches exactly and with case, so the item is found only under the name's own
    // spelling.
    const int idx = dxBarCombo1->findText(name);
    if (idx >= 0)
        dxBarCombo1->removeItem(idx);
    m_app.presetNames.removeAll(name);
    // The settings in effect stay as they were; they are now the unnamed working settings shown by
    // the default entry.
    m_app.currentPresetName = kNone;
    dxBarCombo1->setCurrentIndex(dxBarCombo1->findText(DEFAULTPRESETDISPLAY));
    DecChangeLock();
    dxbRemovePreset->setEnabled(false);
    lastpreset.clear();
    // With the printer already matching, a repaint is enough; otherwise the printer is turned and
    // UpdatePageMetrics is called.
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
    // Ignored while SettingsToControls sets the radio buttons under the lock.
    if (CHANGELOCK > 0)
        return;
    m_app.settings.PageMode = mode;
    // The controls are refreshed first, so the mode's tabs and check boxes are visible before its
    // tab is brought to the front.
    SettingsToControls();
    if (mode == pmColumnsRows)
        apcMode->setCurrentWidget(atsGrid);
    else if (mode == pmDimension)
        apcMode->setCurrentWidget(atsCell);
    MarkPresetModified();
    RebuildLayout();
    // The layout is always rebuilt; after that UpdatePageMetrics replaces the repaint when a
    // background is needed.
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
    // The setting and the printer are changed together, then UpdatePageMetrics is called rather
    // than a plain repaint.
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
    // Not guarded by the change lock: FillPageFormats blocks this combo's signals while it refills
    // it.
    if (index < 0)
        return;
    const TActiveOutput out = ActiveOutput();
    // For a printer the paper is chosen by its listed name; a printer error is shown and the
    // metrics are still updated.
    if (out == aoPrinter) {
        if (m_printer) {
            try {
                SelectPaper(*m_printer, cbPageFormats->itemText(index));
            } catch (const EPrinterError &e) {
                Message(windowTitle(), e.Message(), true);
            }
        }
    } else if (out == aoPdf) {
        // For PDF the index is kept in the output settings, shown in the readout and written to
        // the settings file at once.
        m_app.output.PDFSizeIndex = index;
        laPDFPageSize->setText(cbPageFormats->itemText(index));
        WriteSetting(m_app.settingsPaths, Setting::PDFSizeIndex, index);
    }
    // Every output, the image one included, ends with UpdatePageMetrics.
    UpdatePageMetrics();
}

void TLayoutForm::JvED_ColumnsChange()
{
    // The grid values are not copied here; this only marks the preset modified, rebuilds and
    // repaints.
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
    // The border choice is mirrored into m_app.state as well as the settings.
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
    // Whichever way the box goes, each picture's zoom factor returns to 1.0.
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
    // Turning best fit on sets rotateset of every picture to -1; turning it off leaves them as
    // they are.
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
    // The arrows act as a toggle: clicking the visible left arrow switches to clockwise and shows
    // the right one, and imAutoRightClick does the reverse.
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
    // The entry is found by its text, built by PhotoSizeText with the same landscape flag
    // FillPhotoSizes used; the custom entry matches no size and changes nothing.
    const QString text = cbCellSizes->itemText(index);
    TLayoutSettings &ls = m_app.settings;
    const bool landscape = ls.DimOrientation == doLandscape;
    for (const TPhotoSize &s : StandardPhotoSizes) {
        if (PhotoSizeText(s, landscape) != text)
            continue;
        // The dimensions are kept in inches; a centimetre size is divided by 2.54, e.g. 10 x 15 cm
        // becomes about 3.94 x 5.91.
        const double f = s.inch ? 1.0 : 1.0 / 2.54;
        ls.Inches = s.inch;
        // Portrait takes the table's pair as width and height; landscape and paper save swap it.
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
    // The dimensions are swapped when needed, so portrait is at least as tall as wide and the
    // other two at least as wide as tall; e.g. 4 wide by 6 high in landscape becomes 6 by 4.
    const bool wantTall = orientation == doPortrait;
    if ((wantTall && ls.DimHeight < ls.DimWidth) || (!wantTall && ls.DimWidth < ls.DimHeight))
        std::swap(ls.DimWidth, ls.DimHeight);
    // Every picture's rotateset is reset to -1, and the size list is refilled with the texts for
    // the new orientation.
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
    // Dimensions are rounded to hundredths in both units before the exact comparison with the
    // table; 3.93701 inches gives 10.0 cm, so a size chosen as 10 x 15 cm is found again.
    auto r2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    const double wIn = r2(ls.DimWidth), hIn = r2(ls.DimHeight);
    const double wCm = r2(ls.DimWidth * 2.54), hCm = r2(ls.DimHeight * 2.54);
    int match = -1;
    // Only the first ten table entries of the current unit are tried, in either orientation; the
    // last match wins.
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
    // With no match, a custom entry comes first and stays selected at index 0.
    if (match < 0)
        cbCellSizes->addItem(ls.Inches ? InchSizeText(ls.DimWidth, ls.DimHeight)
                                       : CmSizeText(ls.DimWidth * 2.54, ls.DimHeight * 2.54));
    int selected = 0;
    auto add = [&](int i) {
        if (i == match)
            selected = cbCellSizes->count();
        cbCellSizes->addItem(PhotoSizeText(StandardPhotoSizes[i], landscape));
    };
    // In centimetres entries 5 to 9 are listed before 0 to 4; selected records the position the
    // matching entry gets.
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
    // Signals are blocked while refilling, so cbPageFormatsSelect does not run for the items added
    // here.
    QSignalBlocker b(cbPageFormats);
    cbPageFormats->clear();
    switch (ActiveOutput()) {
    case aoPrinter: {
        // Throws with the combo already cleared; apcOutputChange catches this and updates the
        // metrics anyway.
        if (!m_printer)
            throw EPrinterError(tr("No printer installed"));
        const TPaperInfos papers = GetPaperInfos(*m_printer);
        const int current = GetCurrentPaperID(*m_printer);
        // sel stays -1, leaving nothing selected, when the current paper is not among those
        // listed.
        int sel = -1;
        int longest = 8;
        for (const TPaperInfo &p : papers) {
            if (p.paperID == current)
                sel = cbPageFormats->count();
            // Names are cut to 64 characters, and the box is sized for the longest of them, at
            // least 8.
            cbPageFormats->addItem(p.papername.left(64));
            longest = qMax(longest, int(p.papername.left(64).size()));
        }
        cbPageFormats->setCurrentIndex(sel);
        // The box shows the longest paper name whole.
        cbPageFormats->setMinimumContentsLength(longest);
        break;
    }
    case aoPdf: {
        for (const TPageSize &s : PdfPageSizes)
            cbPageFormats->addItem(QString::fromLatin1(s.Name));
        const TOutputSettings &o = m_app.output;
        // After the standard sizes comes one entry with the custom PDF size; the stored index is
        // clamped to 0..PdfCustomSizeIndex.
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
    // Any index outside the standard sizes, -1 included, shows the custom size instead.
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
    // Any tab other than PDF and image counts as the printer.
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
    // No printer, or an error while asking it, counts as matching, so callers take their plain
    // repaint path.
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
        // The printer is only told to change when its orientation differs; errors are dropped.
        if (m_printer->Landscape() != landscape)
            m_printer->SetLandscape(landscape);
    } catch (const std::exception &) {
    }
}
