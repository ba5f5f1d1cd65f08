/*
 * Builds a dialog that edits four page margins and the unit they are measured in: percent, inch or
 * cm. Execute copies a TLayoutSettings into the widgets, shows the dialog modally over an owner
 * and writes the values back only when the dialog is accepted. cbMarginUnitChange keeps the four
 * unit labels and the explanatory note in step with the unit combo. It runs at construction, on
 * every index change and after each load. Loading and storing both map any unit other than inch or
 * cm to percent.
 */
#include "layout/margins.h"
#include <algorithm>

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TMarginsForm::TMarginsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TMarginsForm"));
    setWindowTitle(tr("Page Margins"));

    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cbMarginUnit = new QComboBox(this);
    cbMarginUnit->setObjectName(QStringLiteral("cbMarginUnit"));
    // The combo index is used directly as the unit value in every method below, so the item order
    // has to line up with luPercent, luInch and luCm.
    cbMarginUnit->addItems({QStringLiteral("%"), tr("inch"), tr("cm")});
    form->addRow(tr("Unit:"), cbMarginUnit);

    laExplication = new QLabel(this);
    laExplication->setObjectName(QStringLiteral("laExplication"));
    laExplication->setWordWrap(true);
    laExplication->setMinimumWidth(260);
    // Room for the longer of the two notes, so that switching the unit
    // never cuts a line off.
    {
        int h = 0;
        // Each note is measured word-wrapped at 260 px, the label's minimum width, inside a 10000
        // px tall box so the height is never clipped. The larger of the two heights becomes the
        // minimum.
        for (const QString &t : {tr("Percent of smallest page dimension"),
                                 tr("Absolute margins, no effect if outside of the printable area")})
            h = std::max(h, laExplication->fontMetrics()
                                .boundingRect(QRect(0, 0, 260, 10000), Qt::TextWordWrap, t)
                                .height());
        laExplication->setMinimumHeight(h);
    }
    form->addRow(laExplication);

    // Creates one margin spin box with its unit label beside it on a form row. The new widgets are
    // written back through the reference parameters, so the matching members are set. The box
    // stretches while the label keeps at least 32 px. Values run from 0 to MaxMargin in steps of
    // 0.1 with two decimals.
    auto edit = [&](QDoubleSpinBox *&box, QLabel *&unit, const char *name, const char *unitName,
                    const QString &label) {
        box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(0.0, LayoutLimits::MaxMargin);
        box->setSingleStep(0.1);
        box->setDecimals(2);
        box->setAlignment(Qt::AlignRight);
        unit = new QLabel(this);
        unit->setObjectName(QLatin1String(unitName));
        unit->setMinimumWidth(32);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(unit);
        form->addRow(label, row);
    };
    edit(JvED_Left, laUnitLeft, "JvED_Left", "laUnitLeft", tr("Left:"));
    edit(JvED_Top, laUnitTop, "JvED_Top", "laUnitTop", tr("Top:"));
    edit(JvED_Right, laUnitRight, "JvED_Right", "laUnitRight", tr("Right:"));
    edit(JvED_Bottom, laUnitBottom, "JvED_Bottom", "laUnitBottom", tr("Bottom:"));
    top->addLayout(form);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);

    connect(cbMarginUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMarginsForm::cbMarginUnitChange);
    // Fills the unit labels and the note for the initial index, since nothing has changed the
    // index yet.
    cbMarginUnitChange();
}

void TMarginsForm::cbMarginUnitChange()
{
    const int unit = cbMarginUnit->currentIndex();
    // Any index other than inch or cm shows "%", including -1 for an empty combo.
    const QString text = unit == luInch ? tr("inch") : unit == luCm ? tr("cm") : QStringLiteral("%");
    for (QLabel *l : {laUnitLeft, laUnitTop, laUnitRight, laUnitBottom})
        l->setText(text);
    laExplication->setText(unit == luPercent
                               ? tr("Percent of smallest page dimension")
                               : tr("Absolute margins, no effect if outside of the printable area"));
}

void TMarginsForm::LoadSettings(const TLayoutSettings &s)
{
    // An unknown stored unit falls back to percent, so the combo is never given an index outside
    // its three items.
    const int unit = s.MarginUnit == luInch || s.MarginUnit == luCm ? s.MarginUnit : luPercent;
    cbMarginUnit->setCurrentIndex(unit);
    // QDoubleSpinBox clamps to its range and rounds to two decimals, so a stored 1.234 reads back
    // as 1.23.
    JvED_Left->setValue(s.MarginL);
    JvED_Top->setValue(s.MarginT);
    JvED_Right->setValue(s.MarginR);
    JvED_Bottom->setValue(s.MarginB);
    // setCurrentIndex emits no signal when the index is already current, so the labels are
    // refreshed explicitly.
    cbMarginUnitChange();
}

void TMarginsForm::StoreSettings(TLayoutSettings &s) const
{
    const int unit = cbMarginUnit->currentIndex();
    s.MarginUnit = unit == luInch || unit == luCm ? unit : luPercent;
    s.MarginL = JvED_Left->value();
    s.MarginT = JvED_Top->value();
    s.MarginR = JvED_Right->value();
    s.MarginB = JvED_Bottom->value();
}

int TMarginsForm::Execute(TLayoutSettings &s, QWidget *owner)
{
    LoadSettings(s);
    // A cancelled dialog leaves `s` untouched.
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        StoreSettings(s);
    return result;
}
