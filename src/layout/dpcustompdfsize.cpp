/*
 * Provides the number formatting and lenient parsing shared by the size dialogs, plus a modal
 * dialog for a custom PDF page size typed in inches or centimetres. Edits are parsed with
 * ParseLocaleNumber, and aedChange enables OK only while both sides are in range. A unit switch
 * rewrites both texts in the new unit. On OK, StoreSettings stores the shorter side as the width,
 * sets Landscape from the typed shape and, when m_paths is set, writes the size to the settings
 * store.
 */
#include "layout/dpcustompdfsize.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "storage/settingscatalog.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

// Rounds to hundredths and drops trailing zeros: 2.50 gives "2.5", 3.00 gives "3" and 10.164 gives
// "10.16". NaN or infinity gives an empty text.
QString ShortNumberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    const double r = std::round(v * 100.0) / 100.0;
    QString t = QString::number(r, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// Returns NaN for empty, unparseable or non-finite text, so callers can test the result with
// std::isfinite. For example, "1,5" in an English locale fails the first parse, because the comma
// would be a group separator, and then succeeds as 1.5 in the C locale.
double ParseLocaleNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    // A "," or "." is always a decimal separator here, never a thousands one.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = locale.toDouble(t, &ok);
    if (!ok) {
        // Either decimal separator is taken, whatever the user's locale.
        QString c = t;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(c, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

TdlgCustomPdfSize::TdlgCustomPdfSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TdlgCustomPdfSize"));
    setWindowTitle(tr("Custom format"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbCustomPdfUnit = new QComboBox(this);
    cbCustomPdfUnit->setObjectName(QStringLiteral("cbCustomPdfUnit"));
    cbCustomPdfUnit->addItems({tr("inch"), tr("cm")});
    form->addRow(tr("Unit:"), cbCustomPdfUnit);

    auto edit = [&](QLineEdit *&e, QLabel *&unit, const char *name, const char *unitName,
                    const QString &label) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Accepts 0 to 9999 with at most two decimals, in standard notation only.
        auto *v = new QDoubleValidator(0.0, 9999.0, 2, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
        e->setAlignment(Qt::AlignRight);
        unit = new QLabel(this);
        unit->setObjectName(QLatin1String(unitName));
        unit->setMinimumWidth(32);
        auto *row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(unit);
        form->addRow(label, row);
    };
    edit(aedWidth, laWidthUnit, "aedWidth", "laWidthUnit", tr("Width:"));
    edit(aedHeight, laHeightUnit, "aedHeight", "laHeightUnit", tr("Height:"));
    top->addLayout(form);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);

    // textChanged, unlike textEdited, also fires for setText, so loading and unit conversion
    // re-check OK as well.
    connect(aedWidth, &QLineEdit::textChanged, this, &TdlgCustomPdfSize::aedChange);
    connect(aedHeight, &QLineEdit::textChanged, this, &TdlgCustomPdfSize::aedChange);
    // Enter in an edit presses the default button, OK.
    connect(cbCustomPdfUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TdlgCustomPdfSize::cbCustomPdfUnitChange);
    setMinimumWidth(260);
}

double TdlgCustomPdfSize::EditedWidth() const
{
    return ParseLocaleNumber(aedWidth->text());
}

double TdlgCustomPdfSize::EditedHeight() const
{
    return ParseLocaleNumber(aedHeight->text());
}

bool TdlgCustomPdfSize::EditedInches() const
{
    // Any index but 1 counts as inches.
    return cbCustomPdfUnit->currentIndex() != 1;
}

void TdlgCustomPdfSize::setUnitLabels()
{
    const QString unit = EditedInches() ? tr("inch") : tr("cm");
    laWidthUnit->setText(unit);
    laHeightUnit->setText(unit);
}

void TdlgCustomPdfSize::LoadSettings(const TOutputSettings &out)
{
    m_inches = out.CustomPdfInches;
    {
        // The blocker keeps cbCustomPdfUnitChange from converting the previous texts while the
        // loaded unit is being selected.
        const QSignalBlocker block(cbCustomPdfUnit);
        cbCustomPdfUnit->setCurrentIndex(out.CustomPdfInches ? 0 : 1);
    }
    setUnitLabels();
    aedWidth->setText(ShortNumberText(out.CustomPdfWidth));
    aedHeight->setText(ShortNumberText(out.CustomPdfHeight));
    aedChange();
}

void TdlgCustomPdfSize::aedChange()
{
    const double w = EditedWidth();
    const double h = EditedHeight();
    // The largest page the PDF output accepts is 200 inches a side.
    const double maxSide = EditedInches() ? 200.0 : 508.0;
    // Both sides must lie between 1 and maxSide inclusive, where 508 cm is 200 × 2.54. NaN fails
    // every comparison, so an empty edit disables OK.
    btnOk->setEnabled(w >= 1.0 && h >= 1.0 && w <= maxSide && h <= maxSide);
}

void TdlgCustomPdfSize::cbCustomPdfUnitChange()
{
    const bool nowInches = EditedInches();
    setUnitLabels();
    if (nowInches != m_inches) {
        // For example, 8.5 inch becomes 21.59 cm. ShortNumberText rounds the result to hundredths,
        // and an empty or unparseable edit is cleared.
        const double f = nowInches ? 1.0 / 2.54 : 2.54;
        const double w = EditedWidth();
        const double h = EditedHeight();
        aedWidth->setText(std::isfinite(w) ? ShortNumberText(w * f) : QString());
        aedHeight->setText(std::isfinite(h) ? ShortNumberText(h * f) : QString());
    }
    // m_inches follows the combo even when no conversion was needed.
    m_inches = nowInches;
    aedChange();
}

void TdlgCustomPdfSize::StoreSettings(TOutputSettings &out, TLayoutSettings &s) const
{
    const double w = EditedWidth();
    const double h = EditedHeight();
    // If either side is unparseable, nothing is stored, not even the unit.
    if (!std::isfinite(w) || !std::isfinite(h))
        return;
    out.CustomPdfInches = EditedInches();
    // The stored width is the shorter side: 11 by 8.5 is stored as 8.5 by 11 with Landscape true,
    // while a square keeps Landscape false.
    if (h < w) {
        out.CustomPdfWidth = h;
        out.CustomPdfHeight = w;
        s.Landscape = true;
    } else {
        out.CustomPdfWidth = w;
        out.CustomPdfHeight = h;
        s.Landscape = false;
    }
    // The size is persisted only when m_paths is set, using a TSettingsStore built from
    // m_paths->product.
    if (m_paths) {
        TSettingsStore ini(m_paths->product);
        WriteSetting(ini, Setting::CustomPdfWidth, out.CustomPdfWidth);
        WriteSetting(ini, Setting::CustomPdfHeight, out.CustomPdfHeight);
        WriteSetting(ini, Setting::CustomPdfInches, out.CustomPdfInches);
    }
}

int TdlgCustomPdfSize::Execute(TOutputSettings &out, TLayoutSettings &s, QWidget *owner)
{
    // Writes back to out and s only on OK.
    LoadSettings(out);
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        StoreSettings(out, s);
    return result;
}
