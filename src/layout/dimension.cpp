/*
 * Runs a modal dialog where a custom photo size is typed in inches or centimetres and shows how
 * many photos of that size fit on the output page. The size is kept in both units at once
 * (cwIn/chIn and cwCm/chCm), and each edit or unit switch updates the matching pair. The page
 * count is always computed from the inch values and from the resolution that LoadSettings
 * captured. LoadSettings must run before the dialog is shown, and it raises m_loading so the unit
 * combo's change signal does nothing while the form is filled. Execute ties load, show and store
 * together.
 */
#include "layout/dimension.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "engine/pageassign.h"
#include "layout/dpcustompdfsize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Rounds to two decimals, e.g. 10.164 becomes 1016.4, then 1016, then 10.16.
double RoundHundredths(double v)
{
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

// Non-finite input, such as the NaN a failed parse gives, shows as an empty text. With 'g' and
// precision 4, 0.999 first rounds to 1 and prints as "1".
QString DimensionText(double v)
{
    if (!std::isfinite(v))
        return QString();
    return QString::number(RoundHundredths(v), 'g', 4);
}

TDimensionForm::TDimensionForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDimensionForm"));
    setWindowTitle(tr("Custom photo format"));
    auto *top = new QVBoxLayout(this);

    // Builds one right-aligned value label of the available-area grid and stores it through the
    // reference, so the member pointer is set.
    auto value = [this](QLabel *&l, const char *name) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(56);
    };
    auto *area = new QGroupBox(tr(" Available Area "), this);
    area->setObjectName(QStringLiteral("gbArea"));
    auto *ag = new QGridLayout(area);
    value(laPawIn, "laPawIn");
    value(laPahIn, "laPahIn");
    value(laPawCm, "laPawCm");
    value(laPahCm, "laPahCm");
    ag->addWidget(new QLabel(tr("Width:"), area), 0, 0);
    ag->addWidget(laPawIn, 0, 1);
    ag->addWidget(laPawCm, 0, 2);
    ag->addWidget(new QLabel(tr("Height:"), area), 1, 0);
    ag->addWidget(laPahIn, 1, 1);
    ag->addWidget(laPahCm, 1, 2);
    // The empty fourth column takes all spare width, which keeps the values packed at the left.
    ag->setColumnStretch(3, 1);
    LA_Margin = new QLabel(area);
    LA_Margin->setObjectName(QStringLiteral("LA_Margin"));
    LA_Margin->setWordWrap(true);
    ag->addWidget(LA_Margin, 2, 0, 1, 4);
    top->addWidget(area);

    auto *photo = new QGroupBox(tr(" Photo "), this);
    photo->setObjectName(QStringLiteral("gbPhoto"));
    auto *pf = new QFormLayout(photo);
    pf->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only digits, dots and commas get through, so either decimal separator can be typed. A text
    // such as "1.2.3" still passes, and ParseLocaleNumber then turns it into NaN, which the change
    // handlers ignore.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
    auto edit = [&](QLineEdit *&e, QLabel *&unit, const char *name, const char *unitName,
                    const QString &label) {
        e = new QLineEdit(photo);
        e->setObjectName(QLatin1String(name));
        e->setValidator(validator);
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(10);
        unit = new QLabel(photo);
        unit->setObjectName(QLatin1String(unitName));
        unit->setMinimumWidth(32);
        auto *row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(unit);
        pf->addRow(label, row);
    };
    edit(ED_width, LA_widthunit, "ED_width", "LA_widthunit", tr("Width:"));
    edit(ED_height, LA_heightunit, "ED_height", "LA_heightunit", tr("Height:"));
    cbUnit = new QComboBox(photo);
    cbUnit->setObjectName(QStringLiteral("cbUnit"));
    cbUnit->addItems({tr("inch"), tr("cm")});
    pf->addRow(tr("Unit:"), cbUnit);
    top->addWidget(photo);

    auto *resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(tr("Max images per page (Paper save):"), this));
    laResult = new QLabel(this);
    laResult->setObjectName(QStringLiteral("laResult"));
    QFont bold = laResult->font();
    bold.setBold(true);
    laResult->setFont(bold);
    resultRow->addWidget(laResult);
    resultRow->addStretch(1);
    top->addLayout(resultRow);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);

    // textEdited fires only for typing and not for setText, so showSizes never re-enters these
    // handlers.
    connect(ED_width, &QLineEdit::textEdited, this, &TDimensionForm::ED_widthChange);
    connect(ED_height, &QLineEdit::textEdited, this, &TDimensionForm::ED_heightChange);
    connect(cbUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, &TDimensionForm::cbUnitChange);
    setMinimumWidth(320);
}

// Any index but 1, including -1 for an empty combo, counts as inches.
bool TDimensionForm::inches() const
{
    return cbUnit->currentIndex() != 1;
}

void TDimensionForm::setUnitLabels()
{
    const QString unit = inches() ? tr("inch") : tr("cm");
    LA_widthunit->setText(unit);
    LA_heightunit->setText(unit);
}

void TDimensionForm::LoadSettings(const TLayoutSettings &s, const TPageMetrics &m)
{
    // m_loading makes cbUnitChange return at once when setCurrentIndex below emits its signal.
    // m_inches is set first so that later switches convert from the loaded unit.
    m_loading = true;
    m_inches = s.Inches;
    cbUnit->setCurrentIndex(s.Inches ? 0 : 1);
    setUnitLabels();

    dpix = m.dpiX;
    dpiy = m.dpiY;
    m_pageWidth = m.devPageWidth;
    m_pageHeight = m.devPageHeight;
    // Available area in inches from device pixels and resolution: 2400 px at 300 dpi gives 8
    // inches, shown as 20.32 cm. A zero resolution shows 0.
    const double wIn = dpix > 0 ? double(m_pageWidth) / dpix : 0.0;
    const double hIn = dpiy > 0 ? double(m_pageHeight) / dpiy : 0.0;
    laPawIn->setText(DimensionText(wIn) + QLatin1Char('"'));
    laPahIn->setText(DimensionText(hIn) + QLatin1Char('"'));
    laPawCm->setText(DimensionText(wIn * 2.54) + QStringLiteral("cm"));
    laPahCm->setText(DimensionText(hIn * 2.54) + QStringLiteral("cm"));
    const bool margins = s.MarginL > 0 || s.MarginT > 0 || s.MarginR > 0 || s.MarginB > 0;
    LA_Margin->setText(margins ? tr("(Remove margins to maximize the available area)")
                               : tr("(Maximum size available)"));

    // Settings keep the size in inches, and the centimetre pair is derived from it.
    cwIn = s.DimWidth;
    chIn = s.DimHeight;
    cwCm = cwIn * 2.54;
    chCm = chIn * 2.54;
    showSizes();
    computeResult();
    OrientationChanged = false;
    // OK starts disabled even when computeResult has just enabled it, so only a width or height
    // edit that yields a countable size turns it on.
    btnOk->setEnabled(false);
    m_loading = false;
}

void TDimensionForm::showSizes()
{
    ED_width->setText(DimensionText(inches() ? cwIn : cwCm));
    ED_height->setText(DimensionText(inches() ? chIn : chCm));
}

void TDimensionForm::computeResult()
{
    // The photo size in output pixels, e.g. 4 inches at 300 dpi is 1200. The inch values are used
    // whatever unit is shown.
    const int w = RoundHalfEven(dpix * cwIn);
    const int h = RoundHalfEven(dpiy * chIn);
    // A photo smaller than one output pixel cannot be counted: the last
    // result stands.
    if (w <= 0 || h <= 0)
        return;
    const TPaperSaveLayout ps = PaperSaveArrangement(w, h, m_pageWidth, m_pageHeight);
    // The result is the total of the two row-by-column blocks that PaperSaveArrangement returns.
    laResult->setText(QString::number(ps.Rows1 * ps.Cols1 + ps.Rows2 * ps.Cols2));
    btnOk->setEnabled(true);
}

void TDimensionForm::ED_widthChange()
{
    // Empty or unparseable text leaves the stored size as it was.
    const double v = ParseLocaleNumber(ED_width->text());
    if (!std::isfinite(v))
        return;
    // Text equal to the rounded stored value is not taken, so the exact value survives. With cwIn
    // at 4, cwCm is 10.16, and typing 10.16 again keeps cwIn at 4 instead of recomputing it from
    // centimetres.
    if (v == RoundHundredths(inches() ? cwIn : cwCm))
        return;
    if (inches()) {
        cwIn = v;
        cwCm = v * 2.54;
    } else {
        cwCm = v;
        cwIn = v / 2.54;
    }
    computeResult();
}

void TDimensionForm::ED_heightChange()
{
    // Same rules as ED_widthChange, applied to the height pair.
    const double v = ParseLocaleNumber(ED_height->text());
    if (!std::isfinite(v))
        return;
    if (v == RoundHundredths(inches() ? chIn : chCm))
        return;
    if (inches()) {
        chIn = v;
        chCm = v * 2.54;
    } else {
        chCm = v;
        chIn = v / 2.54;
    }
    computeResult();
}

void TDimensionForm::cbUnitChange()
{
    // Skips the signal raised while LoadSettings selects the stored unit.
    if (m_loading)
        return;
    setUnitLabels();
    const bool nowInches = inches();
    // m_inches records the unit the edits currently hold. When it already matches the combo, only
    // the labels change.
    if (nowInches == m_inches)
        return;
    m_inches = nowInches;
    // The edits hold the values in the old unit.
    const double w = ParseLocaleNumber(ED_width->text());
    const double h = ParseLocaleNumber(ED_height->text());
    // Unparseable text in either edit clears both edits and leaves the stored pair unchanged.
    if (!std::isfinite(w) || !std::isfinite(h)) {
        ED_width->clear();
        ED_height->clear();
        return;
    }
    // The old unit was cm, so the edited numbers become the cm pair: switching from cm with
    // "10.16" gives cwIn 4. The other branch works the other way, so 4 inches becomes 10.16 cm.
    // The new values come from the shown, rounded text.
    if (nowInches) {
        cwCm = w;
        chCm = h;
        cwIn = w / 2.54;
        chIn = h / 2.54;
    } else {
        cwIn = w;
        chIn = h;
        cwCm = w * 2.54;
        chCm = h * 2.54;
    }
    showSizes();
}

void TDimensionForm::StoreUnit(TLayoutSettings &s) const
{
    s.Inches = inches();
}

void TDimensionForm::StoreSettings(TLayoutSettings &s)
{
    StoreUnit(s);
    s.DimWidth = cwIn;
    s.DimHeight = chIn;
    OrientationChanged = false;
    // A square counts as landscape-shaped. Only doLandscape and doPortrait are corrected: 6 by 4
    // under doPortrait becomes doLandscape and sets OrientationChanged, while other orientation
    // values are left alone.
    const bool landscapeShaped = s.DimHeight <= s.DimWidth;
    if ((s.DimOrientation == doLandscape && !landscapeShaped)
        || (s.DimOrientation == doPortrait && landscapeShaped)) {
        s.DimOrientation = landscapeShaped ? doLandscape : doPortrait;
        OrientationChanged = true;
    }
}

int TDimensionForm::Execute(TLayoutSettings &s, const TPageMetrics &m, QWidget *owner)
{
    LoadSettings(s, m);
    const int result = ShowModalDimmed(this, owner);
    // On Cancel only the unit is written back, so the size and the orientation stay untouched.
    if (result == QDialog::Accepted)
        StoreSettings(s);
    else
        StoreUnit(s);
    return result;
}
