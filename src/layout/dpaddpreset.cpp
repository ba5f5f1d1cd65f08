/*
 * Runs a modal dialog that picks the name a layout preset is saved under, either typed as a new
 * name or chosen from the existing presets. The two radio buttons decide which input is enabled.
 * updateControls keeps OK enabled only while the active input holds text, and btnOkClick copies
 * that text into newpreset before accepting.
 */
#include "layout/dpaddpreset.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgAddPreset::TdlgAddPreset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TdlgAddPreset"));
    setWindowTitle(tr("Add/Save Layout Preset"));
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 18);
    grid->setColumnStretch(1, 1);
    rbAddNew = new QRadioButton(tr("Add new preset"), this);
    rbAddNew->setObjectName(QStringLiteral("rbAddNew"));
    edNew = new QLineEdit(this);
    edNew->setObjectName(QStringLiteral("edNew"));
    edNew->setMinimumWidth(240);
    rbSaveExisting = new QRadioButton(tr("Save existing preset"), this);
    rbSaveExisting->setObjectName(QStringLiteral("rbSaveExisting"));
    cbExisting = new QComboBox(this);
    cbExisting->setObjectName(QStringLiteral("cbExisting"));
    cbExisting->setEditable(false);
    grid->addWidget(rbAddNew, 0, 0, 1, 2);
    grid->addWidget(edNew, 1, 1);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(rbSaveExisting, 3, 0, 1, 2);
    grid->addWidget(cbExisting, 4, 1);
    top->addLayout(grid);
    AddOkCancelRow(this, top, &btnOk, &btnCancel, false);

    connect(rbAddNew, &QRadioButton::clicked, this, &TdlgAddPreset::rbAddNewClick);
    connect(rbSaveExisting, &QRadioButton::clicked, this, &TdlgAddPreset::rbSaveExistingClick);
    connect(edNew, &QLineEdit::textChanged, this, &TdlgAddPreset::edNewChange);
    connect(cbExisting, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TdlgAddPreset::cbExistingChange);
    // OK goes through btnOkClick, so newpreset is set before the dialog is accepted.
    connect(btnOk, &QPushButton::clicked, this, &TdlgAddPreset::btnOkClick);
    rbAddNew->setChecked(true);
    updateControls();
}

void TdlgAddPreset::LoadSettings(const QStringList &presetNames, const QString &lastPreset)
{
    cbExisting->clear();
    for (const QString &name : presetNames) {
        // The "<None>" entry is never offered as a target.
        if (name != QLatin1String("<None>"))
            cbExisting->addItem(name);
    }
    // An empty lastPreset skips the search and selects nothing.
    const int at = lastPreset.isEmpty() ? -1 : cbExisting->findText(lastPreset);
    if (at >= 0) {
        rbSaveExisting->setChecked(true);
        cbExisting->setCurrentIndex(at);
    } else {
        rbAddNew->setChecked(true);
        // Index -1 leaves the combo blank, so no existing preset is preselected and OK cannot be
        // enabled by it.
        cbExisting->setCurrentIndex(-1);
    }
    edNew->clear();
    // Clearing newpreset keeps a name from an earlier OK from being reported after a cancel.
    newpreset.clear();
    updateControls();
}

int TdlgAddPreset::Execute(const QStringList &presetNames, const QString &lastPreset, QWidget *owner)
{
    LoadSettings(presetNames, lastPreset);
    return ShowModalDimmed(this, owner);
}

void TdlgAddPreset::showEvent(QShowEvent *e)
{
    // The new-name edit starts empty on every show, and focus goes to whichever input is active.
    edNew->clear();
    updateControls();
    if (rbAddNew->isChecked())
        edNew->setFocus();
    else
        cbExisting->setFocus();
    QDialog::showEvent(e);
}

void TdlgAddPreset::updateControls()
{
    const bool addNew = rbAddNew->isChecked();
    edNew->setEnabled(addNew);
    cbExisting->setEnabled(!addNew);
    const QString text = addNew ? edNew->text() : cbExisting->currentText();
    // For example, with "Save existing preset" checked and no presets listed, currentText is empty
    // and OK stays off.
    btnOk->setEnabled(!text.isEmpty());
}

void TdlgAddPreset::rbAddNewClick()
{
    rbAddNew->setChecked(true);
    // Switching to a new name drops the combo selection, and the opposite switch clears the typed
    // name.
    cbExisting->setCurrentIndex(-1);
    updateControls();
    edNew->setFocus();
}

void TdlgAddPreset::rbSaveExistingClick()
{
    rbSaveExisting->setChecked(true);
    edNew->clear();
    updateControls();
    cbExisting->setFocus();
}

void TdlgAddPreset::edNewChange()
{
    updateControls();
}

void TdlgAddPreset::cbExistingChange()
{
    updateControls();
}

void TdlgAddPreset::btnOkClick()
{
    const QString name = rbAddNew->isChecked() ? edNew->text() : cbExisting->currentText();
    // Repeats the emptiness check that updateControls applies to the button.
    if (name.isEmpty())
        return;
    newpreset = name;
    accept();
}
