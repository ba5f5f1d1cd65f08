/*
 * Offers three page modes as clickable panels, each with a drawn preview, a bold radio title and a
 * description, and leaves the choice in SelectedMode. LoadSettings reads the preselected mode and
 * keeps the settings paths. showEvent checks the matching radio. The event filter sends clicks on
 * a panel, its picture or its text to that panel's radio, and a double-click also confirms. The
 * radios are not auto-exclusive, so showEvent and rbClick uncheck the others by hand, and
 * highlight repaints each panel from its radio's state.
 */
#include "layout/modewizard.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "storage/settingscatalog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A small drawing of a page in each mode.
QPixmap ModePicture(TPageMode mode)
{
    // Painting at twice the size with a device pixel ratio of 2 keeps the 64x84 logical picture
    // sharp on high-density screens, while painter coordinates stay logical.
    const qreal dpr = 2.0;
    const QSize size(64, 84);
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(4.5, 2.5, 55, 78);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the page shifted by 2,2 and drawn first, so the white page covers all of it
    // except the right and bottom strips.
    p.drawRect(page.translated(2, 2));
    p.setBrush(Qt::white);
    p.drawRect(page);
    const QColor sky(110, 160, 210), land(120, 170, 100);
    // Fills the rect with sky, then covers the lower 38% with land. For a 30 px tall photo, the
    // land starts 18.6 px down and is 11.4 px tall.
    auto photo = [&](const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRect(r);
        p.setBrush(land);
        p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.62, r.width(), r.height() * 0.38));
    };
    switch (mode) {
    case pmFullsize:
        // One photo inset 6 px on every side, 43x66.
        photo(page.adjusted(6, 6, -6, -6));
        break;
    case pmDimension:
        // Two 41x30 photos at top+6 and top+40. The dashed cut line at top+38 sits within the 4 px
        // gap between them.
        for (int i = 0; i < 2; ++i)
            photo(QRectF(page.left() + 7, page.top() + 6 + i * 34, 41, 30));
        p.setPen(QPen(QColor(120, 120, 120), 0.8, Qt::DashLine));
        p.drawLine(QPointF(page.left() + 3, page.top() + 38), QPointF(page.right() - 3, page.top() + 38));
        break;
    // Covers the grid mode and any other value: a red title bar, then two columns of three 20x14
    // photos, 23 px and 21 px apart, each with a grey caption bar 2 px below it.
    default: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(QRectF(page.left() + 16, page.top() + 5, 23, 3));
        for (int c = 0; c < 2; ++c) {
            for (int r = 0; r < 3; ++r) {
                const QRectF cell(page.left() + 6 + c * 23, page.top() + 12 + r * 21, 20, 14);
                photo(cell);
                p.setBrush(QColor(90, 90, 90));
                p.drawRect(QRectF(cell.left() + 3, cell.bottom() + 2, 14, 1.5));
            }
        }
        break;
    }
    }
    return pm;
}

}  // namespace

TdlgModeWizard::TdlgModeWizard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TdlgModeWizard"));
    setWindowTitle(tr("Select Page Mode"));
    auto *top = new QVBoxLayout(this);
    top->setSpacing(8);
    auto *question = new QLabel(tr("Which kind of layout do you want to create?"), this);
    question->setObjectName(QStringLiteral("laQuestion"));
    top->addWidget(question);

    // Builds one selectable panel. Auto-fill lets the Window colour that highlight sets show as
    // the panel background. The picture spans both rows of the first column, and the text column
    // takes all the extra width.
    auto panel = [&](QFrame *&pa, QLabel *&im, QRadioButton *&rb, QLabel *&la, TPageMode mode,
                     const char *paName, const char *imName, const char *rbName, const char *laName,
                     const QString &title, const QString &text) {
        pa = new QFrame(this);
        pa->setObjectName(QLatin1String(paName));
        pa->setFrameShape(QFrame::Panel);
        pa->setFrameShadow(QFrame::Raised);
        pa->setLineWidth(1);
        pa->setAutoFillBackground(true);
        pa->setCursor(Qt::PointingHandCursor);
        auto *g = new QGridLayout(pa);
        g->setContentsMargins(10, 8, 10, 8);
        g->setHorizontalSpacing(12);
        im = new QLabel(pa);
        im->setObjectName(QLatin1String(imName));
        im->setPixmap(ModePicture(mode));
        rb = new QRadioButton(title, pa);
        rb->setObjectName(QLatin1String(rbName));
        // With auto-exclusivity off, setChecked(false) can uncheck a radio. A click on an already
        // checked radio turns it off, and rbClick then checks it again.
        rb->setAutoExclusive(false);
        QFont bold = rb->font();
        bold.setBold(true);
        rb->setFont(bold);
        la = new QLabel(text, pa);
        la->setObjectName(QLatin1String(laName));
        la->setWordWrap(true);
        la->setMinimumWidth(260);
        g->addWidget(im, 0, 0, 2, 1, Qt::AlignVCenter);
        g->addWidget(rb, 0, 1);
        g->addWidget(la, 1, 1, Qt::AlignTop);
        g->setColumnStretch(1, 1);
        // The filter goes on every part of the panel so a press anywhere on it reaches
        // eventFilter.
        for (QObject *o : {static_cast<QObject *>(pa), static_cast<QObject *>(im),
                           static_cast<QObject *>(la), static_cast<QObject *>(rb)})
            o->installEventFilter(this);
        connect(rb, &QRadioButton::clicked, this, &TdlgModeWizard::rbClick);
        top->addWidget(pa);
    };
    panel(paSimple, imSimple, rbSimple, laSimple, pmFullsize, "paSimple", "imSimple", "rbSimple",
          "laSimple", tr("Simple Page"), tr("One full size image per page. Image size depends on paper size."));
    panel(paFixed, imFixed, rbFixed, laFixed, pmDimension, "paFixed", "imFixed", "rbFixed", "laFixed",
          tr("Fixed Photo Size"), tr("Multiple fixed size images on a page. Includes standard photo formats."));
    panel(paGrid, imGrid, rbGrid, laGrid, pmColumnsRows, "paGrid", "imGrid", "rbGrid", "laGrid",
          tr("Flexible Grid Layout"),
          tr("Images in columns and rows with captions. Pages with custom background or logo."));

    cbMarkAllFiles = new QCheckBox(tr("Mark all files"), this);
    cbMarkAllFiles->setObjectName(QStringLiteral("cbMarkAllFiles"));
    cbDontShowAgain = new QCheckBox(tr("Do not show this dialog again"), this);
    cbDontShowAgain->setObjectName(QStringLiteral("cbDontShowAgain"));
    top->addSpacing(4);
    top->addWidget(cbMarkAllFiles);
    top->addWidget(cbDontShowAgain);
    AddOkCancelRow(this, top, &btnOk, &btnCancel, false);
    // OK stays disabled until a radio is checked. showEvent and rbClick enable it.
    btnOk->setEnabled(false);
    connect(btnOk, &QPushButton::clicked, this, &TdlgModeWizard::btnOkClick);
    // No radio is checked yet, so every panel starts raised in the button colour.
    highlight();
}

bool TdlgModeWizard::WizardWanted(const TSettingsPaths &paths)
{
    return ReadSetting(paths, Setting::ModeWizard);
}

void TdlgModeWizard::LoadSettings(const TSettingsPaths &paths)
{
    // Held in an optional, so btnOkClick writes settings only after LoadSettings has supplied
    // paths.
    m_paths = paths;
    const int mode = ReadSetting(paths, Setting::WizardPageMode);
    // Any stored value other than full size or dimension selects the grid mode.
    SelectedMode = mode == pmFullsize ? pmFullsize : mode == pmDimension ? pmDimension : pmColumnsRows;
}

int TdlgModeWizard::Execute(QWidget *owner)
{
    return ShowModalDimmed(this, owner);
}

void TdlgModeWizard::showEvent(QShowEvent *e)
{
    // Each show starts from SelectedMode, so the loaded or last confirmed mode is preselected.
    QRadioButton *rb = SelectedMode == pmFullsize    ? rbSimple
                       : SelectedMode == pmDimension ? rbFixed
                                                     : rbGrid;
    // Checking a radio runs its click handler.
    for (QRadioButton *other : {rbSimple, rbFixed, rbGrid})
        other->setChecked(other == rb);
    highlight();
    btnOk->setEnabled(true);
    btnOk->setFocus();
    QDialog::showEvent(e);
}

void TdlgModeWizard::highlight()
{
    const std::pair<QFrame *, QRadioButton *> panels[] = {
        {paSimple, rbSimple}, {paFixed, rbFixed}, {paGrid, rbGrid}};
    for (const auto &[pa, rb] : panels) {
        QPalette pal = palette();
        const bool on = rb->isChecked();
        // The checked panel gets a fixed light background and a sunken frame. The others take the
        // palette's button colour and stay raised.
        pal.setColor(QPalette::Window, on ? QColor(226, 231, 233) : pal.color(QPalette::Button));
        pa->setPalette(pal);
        pa->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    }
}

void TdlgModeWizard::rbClick()
{
    // When called directly there is no sender, and nothing changes.
    auto *rb = qobject_cast<QRadioButton *>(sender());
    if (!rb)
        return;
    for (QRadioButton *other : {rbSimple, rbFixed, rbGrid})
        other->setChecked(other == rb);
    highlight();
    btnOk->setEnabled(true);
    btnOk->setFocus();
}

QRadioButton *TdlgModeWizard::radioFor(QObject *o) const
{
    // Walks up the parent chain, so the panel itself or any widget inside it maps to that panel's
    // radio. Objects outside the panels give nullptr.
    for (QObject *p = o; p; p = p->parent()) {
        if (p == paSimple)
            return rbSimple;
        if (p == paFixed)
            return rbFixed;
        if (p == paGrid)
            return rbGrid;
    }
    return nullptr;
}

bool TdlgModeWizard::eventFilter(QObject *watched, QEvent *event)
{
    // A left press on the frame, picture or text clicks the radio and swallows the event. A press
    // on the radio itself passes through so the radio handles it. A left double-click anywhere on
    // a panel, the radio included, selects the mode and confirms at once.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        QRadioButton *rb = radioFor(watched);
        if (rb && me->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                rb->click();
                btnOkClick();
                return true;
            }
            if (watched != rb) {
                rb->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgModeWizard::btnOkClick()
{
    // With no radio checked, the grid mode is chosen.
    SelectedMode = rbSimple->isChecked() ? pmFullsize : rbFixed->isChecked() ? pmDimension : pmColumnsRows;
    // Only ever switches the wizard off. Nothing written without paths from LoadSettings.
    if (cbDontShowAgain->isChecked() && m_paths)
        WriteSetting(*m_paths, Setting::ModeWizard, false);
    accept();
}
