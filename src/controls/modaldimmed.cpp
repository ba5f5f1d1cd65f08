/*
 * Runs a dialog modally in a local event loop while a fading black child widget covers its owner.
 * ShowModalDimmed strips minimise and maximise from plain dialogs, sizes the dialog if nobody has,
 * and centres it with DimmedDialogPosition before and after showing. It then adds the overlay and
 * spins a QEventLoop that quits on the dialog's finished or destroyed signal. On every way out, a
 * local cleanup object's destructor deletes the overlay, hides the dialog, restores its modality
 * and raises the owner's window. QPointer guards detect a dialog or owner deleted in the meantime.
 */
#include "controls/modaldimmed.h"

#include <QEvent>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

// Black cover over the owner's client area that follows the owner's size.
class TDimOverlay : public QWidget {
public:
    explicit TDimOverlay(QWidget *owner) : QWidget(owner)
    {
        setObjectName(QLatin1String(kDimOverlayName));
        setAttribute(Qt::WA_NoSystemBackground, false);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        setGeometry(owner->rect());
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0.0);
        setGraphicsEffect(m_effect);
        // The filter on the owner lets eventFilter resize the shade along with it.
        owner->installEventFilter(this);
    }

    void FadeIn()
    {
        auto *anim = new QPropertyAnimation(m_effect, "opacity", this);
        anim->setDuration(kDimFadeMs);
        anim->setStartValue(0.0);
        anim->setEndValue(kDimOpacity);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

private:
    QGraphicsOpacityEffect *m_effect = nullptr;
};

}  // namespace

// An owner frame at (100, 50) sized 800x600 and a 300x201 dialog give (350, 249), since 399 / 2 is
// 199. A 401 pixel tall dialog over a 300 pixel owner gives -101 / 2 = -50, so it starts 50 pixels
// above the owner.
QPoint DimmedDialogPosition(const QRect &ownerFrame, const QSize &dialogSize)
{
    // C++ integer division truncates towards zero, as the rule asks.
    return QPoint(ownerFrame.left() + (ownerFrame.width() - dialogSize.width()) / 2,
                  ownerFrame.top() + (ownerFrame.height() - dialogSize.height()) / 2);
}

int ShowModalDimmed(QDialog *dlg, QWidget *owner, bool centre)
{
    if (!dlg)
        return QDialog::Rejected;
    QPointer<QDialog> guard(dlg);

    // A modal dialog is closed or confirmed, never minimised or maximised.
    if ((dlg->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog &&
        (dlg->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint) ||
         !(dlg->windowFlags() & Qt::CustomizeWindowHint)))
        dlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    if (!dlg->testAttribute(Qt::WA_Resized))
        dlg->adjustSize();
    auto place = [owner, centre, dlg] {
        if (!owner || !centre)
            return;
        // A child widget has no window frame, so its global top-left corner and size are used
        // instead.
        const QRect frame = owner->isWindow()
                                ? owner->frameGeometry()
                                : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        const QPoint pos = DimmedDialogPosition(frame, dlg->frameGeometry().size());
        if (dlg->frameGeometry().topLeft() != pos)
            dlg->move(pos);
    };
    place();

    // Whatever ends the dialog (its buttons, its deletion, the owner going
    // away, an exception leaving the loop) the shade goes and the dialog's
    // own modality comes back.
    struct TCleanup {
        QPointer<QDialog> dlg;
        QPointer<QWidget> owner;
        QPointer<TDimOverlay> overlay;
        Qt::WindowModality modality = Qt::NonModal;
        // Runs when the function returns or unwinds. The event loop is declared later, so it is
        // destroyed before this runs.
        ~TCleanup()
        {
            delete overlay.data();
            if (dlg) {
                dlg->hide();
                dlg->setWindowModality(modality);
            }
            if (owner) {
                QWidget *w = owner->window();
                w->raise();
                w->activateWindow();
            }
        }
    } cleanup{guard, owner, nullptr, dlg->windowModality()};

    if (owner) {
        cleanup.overlay = new TDimOverlay(owner);
        cleanup.overlay->show();
        cleanup.overlay->raise();
        cleanup.overlay->FadeIn();
    }

    // Qt applies a modality change only when the window is shown again, so a visible dialog is
    // hidden first.
    if (dlg->isVisible())
        dlg->hide();
    dlg->setWindowModality(Qt::ApplicationModal);
    // A dialog closed without accept, for example by its close button, therefore reports Rejected.
    dlg->setResult(QDialog::Rejected);

    QEventLoop loop;
    QObject::connect(dlg, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dlg, &QObject::destroyed, &loop, &QEventLoop::quit);
    dlg->show();
    // The frame is known only once the window is shown.
    if (guard)
        place();
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);

    // A dialog deleted during the loop counts as Rejected, and any result other than Accepted is
    // folded into Rejected.
    if (!guard)
        return QDialog::Rejected;
    QObject::disconnect(guard, nullptr, &loop, nullptr);
    return guard->result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}
