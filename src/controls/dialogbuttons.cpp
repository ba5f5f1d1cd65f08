/*
 * Creates a QDialogButtonBox with OK and Cancel. Cancel is connected to reject, and OK to accept
 * only when okAccepts is set. The box is added to the layout after 6 pixels of spacing, and the
 * buttons are handed back through the out-pointers, each of which may be null.
 */
#include "controls/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

void AddOkCancelRow(QDialog *dlg, QBoxLayout *layout, QPushButton **ok, QPushButton **cancel,
                    bool okAccepts)
{
    auto *box = new QDialogButtonBox(dlg);
    box->setObjectName(QStringLiteral("buttonBox"));
    auto *okButton = box->addButton(QDialog::tr("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    auto *cancelButton = box->addButton(QDialog::tr("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    // Cancel must not become the default when it gets focus, so Enter keeps triggering OK.
    cancelButton->setAutoDefault(false);
    if (okAccepts)
        QObject::connect(okButton, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dlg, &QDialog::reject);
    layout->addSpacing(6);
    layout->addWidget(box);
    if (ok)
        *ok = okButton;
    if (cancel)
        *cancel = cancelButton;
}
