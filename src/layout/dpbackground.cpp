/*
 * Runs a modal dialog that picks a picture file and whether it is drawn as the page background,
 * with an opacity, or as a logo, with a position and a height. The tab index carries that choice,
 * 0 for background and 1 for logo. LoadSettings and StoreSettings map the tab, the slider, the
 * position radios and the height unit to and from TLayoutSettings. File picking goes through the
 * replaceable chooseFile, and the chosen path is shown shortened in the middle to fit the label,
 * redone on each resize.
 */
#include "layout/dpbackground.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

TdlgBackground::TdlgBackground(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TdlgBackground"));
    setWindowTitle(tr("Background / Logo"));
    noimagefiletext = tr("No file selected");
    // The filter passed to chooseFile lists the picture extensions the dialog offers.
    m_filter = tr("Background/logo files")
               + QStringLiteral(" (*.jpg *.jpeg *.tif *.tiff *.bmp *.png *.gif *.wmf *.pcx *.ico *.psd)");

    auto *top = new QVBoxLayout(this);
    laImage = new QLabel(noimagefiletext, this);
    laImage->setObjectName(QStringLiteral("laImage"));
    // Plain text keeps a path from being read as rich text markup.
    laImage->setTextFormat(Qt::PlainText);
    QFont bold = laImage->font();
    bold.setBold(true);
    laImage->setFont(bold);
    laImage->setMinimumWidth(300);
    // The ignored horizontal policy stops a long path from widening the dialog; showFileName
    // elides the path to the label width instead.
    laImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(laImage);

    auto *fileRow = new QHBoxLayout;
    bbOpen = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), tr("Image file..."), this);
    bbOpen->setObjectName(QStringLiteral("bbOpen"));
    // Neither file button is auto-default, so pressing Enter in the dialog does not trigger them.
    bbOpen->setAutoDefault(false);
    btnClear = new QPushButton(tr("Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setAutoDefault(false);
    fileRow->addWidget(bbOpen);
    fileRow->addWidget(btnClear);
    fileRow->addStretch(1);
    top->addLayout(fileRow);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Background: opacity.
    {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("atsBackground"));
        auto *v = new QVBoxLayout(page);
        auto *g = new QGroupBox(tr(" Opacity "), page);
        auto *grid = new QGridLayout(g);
        tbOpacity = new QSlider(Qt::Horizontal, g);
        tbOpacity->setObjectName(QStringLiteral("tbOpacity"));
        // The slider value is the opacity percentage that laPercent shows, bounded by
        // LayoutLimits.
        tbOpacity->setRange(LayoutLimits::MinOpacity, LayoutLimits::MaxOpacity);
        tbOpacity->setTickInterval(10);
        tbOpacity->setSingleStep(1);
        tbOpacity->setPageStep(10);
        tbOpacity->setTickPosition(QSlider::TicksBelow);
        laPercent = new QLabel(g);
        laPercent->setObjectName(QStringLiteral("laPercent"));
        laPercent->setMinimumWidth(40);
        laPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(new QLabel(tr("Transparent"), g), 0, 0);
        grid->addWidget(tbOpacity, 0, 1);
        grid->addWidget(new QLabel(tr("Opaque"), g), 0, 2);
        grid->addWidget(laPercent, 0, 3);
        grid->setColumnStretch(1, 1);
        v->addWidget(g);
        v->addStretch(1);
        PageControl1->addTab(page, tr("Add as background"));
    }
    // Logo: position and size.
    {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("atsLogo"));
        auto *v = new QVBoxLayout(page);
        auto *g = new QGroupBox(tr(" Position "), page);
        auto *grid = new QGridLayout(g);
        // Creates one position radio in the grid. The creation order matters because LoadSettings
        // indexes the radios by LogoPosition in this order.
        auto radio = [&](QRadioButton *&rb, const char *name, const QString &text, int row, int col) {
            rb = new QRadioButton(text, g);
            rb->setObjectName(QLatin1String(name));
            grid->addWidget(rb, row, col);
        };
        radio(rbTopLeft, "rbTopLeft", tr("Top Left"), 0, 0);
        radio(rbTopCenter, "rbTopCenter", tr("Top Center"), 0, 1);
        radio(rbTopRight, "rbTopRight", tr("Top Right"), 0, 2);
        radio(rbBottomLeft, "rbBottomLeft", tr("Bottom Left"), 1, 0);
        radio(rbBottomCenter, "rbBottomCenter", tr("Bottom Center"), 1, 1);
        radio(rbBottomRight, "rbBottomRight", tr("Bottom Right"), 1, 2);
        v->addWidget(g);
        auto *sg = new QGroupBox(tr(" Size "), page);
        auto *sf = new QHBoxLayout(sg);
        JvedHeight = new QDoubleSpinBox(sg);
        JvedHeight->setObjectName(QStringLiteral("JvedHeight"));
        JvedHeight->setRange(0.0, LayoutLimits::MaxLogoHeight);
        JvedHeight->setSingleStep(0.1);
        JvedHeight->setDecimals(2);
        JvedHeight->setValue(10.0);
        cbHeightUnit = new QComboBox(sg);
        cbHeightUnit->setObjectName(QStringLiteral("cbHeightUnit"));
        // LoadSettings and StoreSettings use the item index directly as a lu* value, so this order
        // must match those constants.
        cbHeightUnit->addItems({QStringLiteral("%"), tr("inch"), tr("cm")});
        sf->addWidget(new QLabel(tr("Height:"), sg));
        sf->addWidget(JvedHeight);
        sf->addWidget(cbHeightUnit);
        sf->addStretch(1);
        v->addWidget(sg);
        v->addStretch(1);
        PageControl1->addTab(page, tr("Add as logo"));
    }
    top->addWidget(PageControl1, 1);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);

    connect(bbOpen, &QPushButton::clicked, this, &TdlgBackground::bbOpenClick);
    connect(btnClear, &QPushButton::clicked, this, &TdlgBackground::btnClearClick);
    connect(tbOpacity, &QSlider::valueChanged, this, &TdlgBackground::tbOpacityChange);

    // Default picker; tests replace it by assigning chooseFile.
    chooseFile = [](QWidget *parent, const QString &title, const QString &startFile, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, startFile, filter);
    };
    // Starts with no file, so the label shows noimagefiletext and Clear is disabled.
    setFile(QString());
    tbOpacityChange();
}

void TdlgBackground::showFileName()
{
    const QString text = m_file.isEmpty() ? noimagefiletext : m_file;
    // Long paths are shortened in the middle to fit the label.
    const int width = std::max(laImage->width(), laImage->minimumWidth());
    laImage->setText(laImage->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    // The tooltip holds the full path, or nothing when no file is set.
    laImage->setToolTip(m_file);
}

void TdlgBackground::setFile(const QString &file)
{
    m_file = file;
    btnClear->setEnabled(!m_file.isEmpty());
    showFileName();
}

// A resize changes the label width, so the path is elided again.
void TdlgBackground::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    showFileName();
}

void TdlgBackground::LoadSettings(const TLayoutSettings &s)
{
    setFile(s.ImageFilename);
    PageControl1->setCurrentIndex(s.UseImageAsLogo ? 1 : 0);
    tbOpacity->setValue(s.BackgroundOpacity);
    tbOpacityChange();
    QRadioButton *radios[6] = {rbTopLeft, rbTopCenter, rbTopRight, rbBottomLeft, rbBottomCenter, rbBottomRight};
    // A position outside 0 to 5 falls back to lpBottomRight.
    const int pos = s.LogoPosition >= 0 && s.LogoPosition <= 5 ? s.LogoPosition : lpBottomRight;
    radios[pos]->setChecked(true);
    // Any unit other than luInch or luCm is shown as luPercent.
    cbHeightUnit->setCurrentIndex(s.LogoHeightUnit == luInch || s.LogoHeightUnit == luCm ? s.LogoHeightUnit
                                                                                          : luPercent);
    JvedHeight->setValue(s.LogoHeight);
}

void TdlgBackground::StoreSettings(TLayoutSettings &s) const
{
    s.ImageFilename = m_file;
    s.UseImageAsLogo = PageControl1->currentIndex() == 1;
    s.BackgroundOpacity = tbOpacity->value();
    QRadioButton *radios[5] = {rbTopLeft, rbTopCenter, rbTopRight, rbBottomLeft, rbBottomCenter};
    // When none of the first five radios is checked, LogoPosition keeps lpBottomRight.
    s.LogoPosition = lpBottomRight;
    for (int i = 0; i < 5; ++i) {
        if (radios[i]->isChecked())
            s.LogoPosition = i;
    }
    s.LogoHeight = JvedHeight->value();
    const int unit = cbHeightUnit->currentIndex();
    // Combo indexes other than luInch and luCm are stored as luPercent.
    s.LogoHeightUnit = unit == luInch ? luInch : unit == luCm ? luCm : luPercent;
}

int TdlgBackground::Execute(TLayoutSettings &s, QWidget *owner)
{
    LoadSettings(s);
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        StoreSettings(s);
    return result;
}

void TdlgBackground::bbOpenClick()
{
    // If chooseFile has been emptied, the button does nothing.
    if (!chooseFile)
        return;
    const QString file = chooseFile(this, tr("Open Image"), m_file, m_filter);
    // A cancelled picker, or a path that is not an existing regular file, keeps the current file.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    setFile(file);
}

void TdlgBackground::btnClearClick()
{
    setFile(QString());
}

void TdlgBackground::tbOpacityChange()
{
    // For example, a slider value of 35 shows "35%".
    laPercent->setText(QString::number(tbOpacity->value()) + QLatin1Char('%'));
}
