/*
 * Dialog that makes a new folder under pathname from the typed name and records the result.
 * Callers set pathname, and optionally displaypathname, before each exec, because done() clears
 * both; CreatedPath stays empty unless the last run succeeded.
 */
#include "browser/folderform.h"
#include "platform/fileops.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

TFolderForm::TFolderForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FolderForm"));
    setWindowTitle(tr("Add new folder"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    laCurrent = new QLabel(this);
    laCurrent->setObjectName(QStringLiteral("laCurrent"));
    laCurrent->setMinimumWidth(320);
    edFolder = new QLineEdit(this);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    form->addRow(tr("Current directory:"), laCurrent);
    form->addRow(tr("New folder:"), edFolder);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFolderForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFolderForm::reject);
    layout->addWidget(buttons);
    warn = [this](const QString &text, const QString &detail) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box.setInformativeText(detail);
        box.exec();
    };
}

int TFolderForm::exec()
{
    // Cleared so that a cancelled run reports no folder.
    m_created.clear();
    return QDialog::exec();
}

void TFolderForm::showEvent(QShowEvent *e)
{
    // Without a display name the path loses its trailing slash: "/home/u/" shows as "/home/u",
    // while "/" stays.
    QString shown = displaypathname;
    if (shown.isEmpty()) {
        shown = pathname;
        if (shown.size() > 1 && shown.endsWith(QLatin1Char('/')))
            shown.chop(1);  // the root keeps its slash
    }
    laCurrent->setToolTip(shown);
    // Long paths are cut in the middle to the label's 320-pixel width; the tooltip keeps the full
    // text.
    laCurrent->setText(laCurrent->fontMetrics().elidedText(shown, Qt::ElideMiddle, laCurrent->minimumWidth()));
    edFolder->clear();
    edFolder->setFocus();
    QDialog::showEvent(e);
}

void TFolderForm::accept()
{
    QString error;
    QString made;
    // On failure the warning shows the error as its detail, and the dialog closes as rejected.
    if (!MakeFolder(pathname, edFolder->text(), &made, &error)) {
        if (warn)
            warn(tr("Could not create folder!"), error);
        QDialog::reject();
        return;
    }
    m_created = made;
    QDialog::accept();
}

void TFolderForm::done(int r)
{
    QDialog::done(r);
    // Cleared after every close, whether accepted or not.
    pathname.clear();
    displaypathname.clear();
}
