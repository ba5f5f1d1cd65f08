/*
 * Asks how many copies of one picture to insert. It shows the picture's bold file name and a spin
 * box from 1 to 100. Execute resets the count to one on every call and returns it after OK, or 0
 * when cancelled. Because the minimum is 1, a 0 can only mean cancel.
 */
#include "layout/multiply.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TMultiplyForm::TMultiplyForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TMultiplyForm"));
    setWindowTitle(tr("Multiply Picture"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    laPicture = new QLabel(this);
    laPicture->setObjectName(QStringLiteral("laPicture"));
    laPicture->setMinimumWidth(220);
    // Plain text, so file names containing markup characters show literally.
    laPicture->setTextFormat(Qt::PlainText);
    QFont bold = laPicture->font();
    bold.setBold(true);
    laPicture->setFont(bold);
    form->addRow(tr("Selected picture:"), laPicture);
    JvED_Multiply = new QSpinBox(this);
    JvED_Multiply->setObjectName(QStringLiteral("JvED_Multiply"));
    JvED_Multiply->setRange(1, 100);
    JvED_Multiply->setValue(1);
    form->addRow(tr("Number of copies:"), JvED_Multiply);
    top->addLayout(form);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);
}

void TMultiplyForm::LoadSettings(const QString &pictureFile)
{
    laPicture->setText(QFileInfo(pictureFile).fileName());
    JvED_Multiply->setValue(1);
    // Selects the 1 so that typing replaces it.
    JvED_Multiply->selectAll();
}

int TMultiplyForm::Copies() const
{
    return JvED_Multiply->value();
}

int TMultiplyForm::Execute(const QString &pictureFile, QWidget *owner)
{
    LoadSettings(pictureFile);
    return ShowModalDimmed(this, owner) == QDialog::Accepted ? Copies() : 0;
}
