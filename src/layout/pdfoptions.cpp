/*
 * Edits the PDF page format, resolution and orientation. Execute copies the output and layout
 * settings into the widgets and into the private copies m_out and m_landscape, shows the dialog
 * modally, and on OK writes everything back. When paths are set, it also saves PDFSizeIndex and
 * PdfDpi to the product store. The last paper-size entry is a custom size edited in a lazily
 * created TdlgCustomPdfSize. Once that sub-dialog is confirmed, CustomApplied makes the custom
 * size and its orientation reach the caller even if this dialog is cancelled.
 */
#include "layout/pdfoptions.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "engine/geometry.h"
#include "layout/dpcustompdfsize.h"
#include "storage/settingscatalog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Maps the resolution combo index to DPI. The order matches the four combo items.
constexpr int kResolutions[] = {72, 150, 300, 600};
}

TPDFOptionsForm::TPDFOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPDFOptionsForm"));
    setWindowTitle(tr("PDF Settings"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    acbPaperSize = new QComboBox(this);
    acbPaperSize->setObjectName(QStringLiteral("acbPaperSize"));
    for (const TPageSize &ps : PdfPageSizes)
        acbPaperSize->addItem(QString::fromLatin1(ps.Name));
    // The entry after the named sizes is the custom one, addressed as PdfCustomSizeIndex. Its text
    // comes from default values here and is refreshed in LoadSettings.
    acbPaperSize->addItem(PageSizeText(m_out.CustomPdfWidth, m_out.CustomPdfHeight, m_out.CustomPdfInches));
    btnCustom = new QPushButton(tr("Custom..."), this);
    btnCustom->setObjectName(QStringLiteral("btnCustom"));
    // Not auto-default, so Enter does not open the custom-size dialog.
    btnCustom->setAutoDefault(false);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(acbPaperSize, 1);
    formatRow->addWidget(btnCustom);
    form->addRow(tr("Format:"), formatRow);

    acbResolution = new QComboBox(this);
    acbResolution->setObjectName(QStringLiteral("acbResolution"));
    acbResolution->addItem(QStringLiteral("72"));
    acbResolution->addItem(QStringLiteral("150 (") + tr("Default") + QStringLiteral(")"));
    acbResolution->addItem(QStringLiteral("300"));
    acbResolution->addItem(QStringLiteral("600"));
    acbResolution->setCurrentIndex(1);
    form->addRow(tr("Resolution (DPI):"), acbResolution);
    top->addLayout(form);

    rgOrientation = new QGroupBox(tr(" Orientation "), this);
    rgOrientation->setObjectName(QStringLiteral("rgOrientation"));
    auto *og = new QHBoxLayout(rgOrientation);
    rbPortrait = new QRadioButton(tr("Portrait"), rgOrientation);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(tr("Landscape"), rgOrientation);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    og->addWidget(rbPortrait);
    og->addWidget(rbLandscape);
    og->addStretch(1);
    rbPortrait->setChecked(true);
    top->addWidget(rgOrientation);
    AddOkCancelRow(this, top, &btnOk, &btnCancel, false);

    connect(btnCustom, &QPushButton::clicked, this, &TPDFOptionsForm::btnCustomClick);
    connect(btnOk, &QPushButton::clicked, this, &TPDFOptionsForm::btnOkClick);
    setMinimumWidth(320);
}

TdlgCustomPdfSize *TPDFOptionsForm::CustomDialog()
{
    if (!m_custom) {
        // Parented to this dialog, so it lives as long as this one. Paths are handed over only
        // when it is created.
        m_custom = new TdlgCustomPdfSize(this);
        if (m_paths)
            m_custom->SetSettingsPaths(*m_paths);
    }
    return m_custom;
}

void TPDFOptionsForm::LoadSettings(const TOutputSettings &out, const TLayoutSettings &s)
{
    m_out = out;
    m_landscape = s.Landscape;
    // Reset on each load, so a custom size confirmed in an earlier session is not applied again.
    CustomApplied = false;
    acbPaperSize->setItemText(PdfCustomSizeIndex, PageSizeText(out.CustomPdfWidth, out.CustomPdfHeight,
                                                               out.CustomPdfInches));
    // A stored index of -1 becomes 0, and anything past the end becomes the custom entry.
    acbPaperSize->setCurrentIndex(std::clamp(out.PDFSizeIndex, 0, PdfCustomSizeIndex));
    // A DPI that is not in the table falls back to index 1 (150). A stored 300 selects index 2.
    int res = 1;
    for (int i = 0; i < 4; ++i) {
        if (kResolutions[i] == out.PdfDpi)
            res = i;
    }
    acbResolution->setCurrentIndex(res);
    (s.Landscape ? rbLandscape : rbPortrait)->setChecked(true);
}

void TPDFOptionsForm::btnCustomClick()
{
    TdlgCustomPdfSize *dlg = CustomDialog();
    // The sub-dialog gets m_out and a layout that carries only the current orientation. After
    // acceptance, the custom size and orientation are read back from them.
    TLayoutSettings orientation;
    orientation.Landscape = m_landscape;
    if (dlg->Execute(m_out, orientation, this) != QDialog::Accepted)
        return;
    // A confirmed custom size stands even if this dialog is cancelled.
    CustomApplied = true;
    m_out.PDFSizeIndex = PdfCustomSizeIndex;
    m_landscape = orientation.Landscape;
    acbPaperSize->setItemText(PdfCustomSizeIndex, PageSizeText(m_out.CustomPdfWidth, m_out.CustomPdfHeight,
                                                               m_out.CustomPdfInches));
    acbPaperSize->setCurrentIndex(PdfCustomSizeIndex);
    (m_landscape ? rbLandscape : rbPortrait)->setChecked(true);
    if (m_paths) {
        TSettingsStore ini(m_paths->product);
        // Saves the custom index at once, independent of how this dialog ends.
        WriteSetting(ini, Setting::PDFSizeIndex, m_out.PDFSizeIndex);
    }
}

void TPDFOptionsForm::StoreCustomSettings(TOutputSettings &out, TLayoutSettings &s) const
{
    // A no-op unless a custom size was confirmed in this session. It copies the custom dimensions,
    // their unit and the orientation.
    if (!CustomApplied)
        return;
    out.PDFSizeIndex = PdfCustomSizeIndex;
    out.CustomPdfWidth = m_out.CustomPdfWidth;
    out.CustomPdfHeight = m_out.CustomPdfHeight;
    out.CustomPdfInches = m_out.CustomPdfInches;
    s.Landscape = m_landscape;
}

void TPDFOptionsForm::StoreSettings(TOutputSettings &out, TLayoutSettings &s) const
{
    // The custom values go first, then the combo and radios overwrite the index and orientation
    // with what is on screen. If the user confirms a custom size and then picks a named size, the
    // named index is stored but the custom dimensions are kept.
    StoreCustomSettings(out, s);
    if (acbPaperSize->currentIndex() >= 0)
        out.PDFSizeIndex = acbPaperSize->currentIndex();
    const int res = acbResolution->currentIndex();
    // Guards the table lookup against an empty combo.
    if (res >= 0 && res < 4)
        out.PdfDpi = kResolutions[res];
    s.Landscape = rbLandscape->isChecked();
    if (m_paths) {
        TSettingsStore ini(m_paths->product);
        WriteSetting(ini, Setting::PDFSizeIndex, out.PDFSizeIndex);
        WriteSetting(ini, Setting::PdfDpi, out.PdfDpi);
    }
}

void TPDFOptionsForm::btnOkClick()
{
    accept();
}

int TPDFOptionsForm::Execute(TOutputSettings &out, TLayoutSettings &s, QWidget *owner)
{
    LoadSettings(out, s);
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        StoreSettings(out, s);
    else
        StoreCustomSettings(out, s);
    return result;
}
