/*
 * Shows a non-modal print progress window with a page label, a bar and an Abort button, and turns
 * every way of dismissing it into an abort request. Abort disables its button and sets the atomic
 * `aborted` flag, which the print job polls from its own thread. Each programmatic show enables
 * the button again and clears the flag, so one form can serve successive jobs. A close from the
 * window system is turned into an abort while Abort is still enabled. After that, or when the
 * program itself closes the window, it closes normally.
 */
#include "layout/progress.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(tr("Printing"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    LA_Progress = new QLabel(tr("Printing page %1").arg(1), this);
    LA_Progress->setObjectName(QStringLiteral("LA_Progress"));
    // A note below the page line (a shortened range) wraps, and the
    // window grows to show it whole.
    LA_Progress->setWordWrap(true);
    LA_Progress->setFixedWidth(300);
    LA_Progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    btnAbort = new QPushButton(tr("Abort"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    buttons->addStretch();
    layout->addWidget(LA_Progress);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    connect(btnAbort, &QPushButton::clicked, this, &TProgressForm::btnAbortClick);
}

void TProgressForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show asked for by the program resets the flag. A spontaneous show comes from the
    // window system, such as restoring a minimized window, and must not clear an abort made
    // earlier in the same job.
    if (!e->spontaneous())
        FormShow();
}

void TProgressForm::FormShow()
{
    btnAbort->setEnabled(true);
    aborted = false;
}

void TProgressForm::btnAbortClick()
{
    btnAbort->setEnabled(false);
    aborted = true;
}

// Escape and the window manager's close both mean Abort while printing.
void TProgressForm::reject()
{
    // QDialog::reject is not called, so Escape leaves the window open and only requests the abort.
    btnAbortClick();
}

void TProgressForm::closeEvent(QCloseEvent *e)
{
    // A close by the program through close() is not spontaneous and goes through. A second user
    // close after Abort also goes through, because the button is disabled by then.
    if (isVisible() && btnAbort->isEnabled() && e->spontaneous()) {
        btnAbortClick();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
