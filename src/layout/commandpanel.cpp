/*
 * Builds the cell command panel, a fixed row of flat tool buttons around a zoom slider, and the
 * outline widget that paints a one-pixel frame over a cell. Each glyph is an inline SVG rendered
 * into a multi-size icon. Neither widget takes keyboard focus, and both start hidden until their
 * owner places and shows them.
 */
#include "layout/commandpanel.h"
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QSvgRenderer>
#include <QToolButton>

namespace {

// The panel's glyphs, drawn as SVG so they stay sharp at every scale.
const char kBackSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
    "<path d='M10.5 3 L5.5 8 L10.5 13' fill='none' stroke='#303030' stroke-width='2'/></svg>";
const char kForthSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
    "<path d='M5.5 3 L10.5 8 L5.5 13' fill='none' stroke='#303030' stroke-width='2'/></svg>";
const char kTurnLeftSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
    "<path d='M4 9 A5 5 0 1 0 6 4.5' fill='none' stroke='#303030' stroke-width='1.6'/>"
    "<path d='M2.5 2.5 L7.5 3.5 L4 7.5 Z' fill='#303030'/></svg>";
const char kTurnRightSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
    "<path d='M12 9 A5 5 0 1 1 10 4.5' fill='none' stroke='#303030' stroke-width='1.6'/>"
    "<path d='M13.5 2.5 L8.5 3.5 L12 7.5 Z' fill='#303030'/></svg>";
const char kMenuSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
    "<path d='M3 6 L8 11 L13 6 Z' fill='#303030'/></svg>";

// Renders the SVG once for each size into a transparent pixmap, so the icon holds sharp images at
// 16, 24, 32 and 48 pixels rather than scaling one.
QIcon SvgIcon(const char *svg)
{
    QSvgRenderer r(QByteArray::fromRawData(svg, qsizetype(qstrlen(svg))));
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        r.render(&p);
        // The painter is ended before the pixmap is added, so the icon receives a finished image.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QToolButton *Button(QWidget *parent, const char *name, const char *svg)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIcon(SvgIcon(svg));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(22, 22);
    b->setFocusPolicy(Qt::NoFocus);  // the preview keeps the keyboard
    return b;
}

}  // namespace

TCommandPanel::TCommandPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("paCommand"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Five 22-pixel buttons, 6 pixels of spacing and the two 1-pixel margins leave the slider at
    // most 197 - 110 - 6 - 2 = 79 pixels, less whatever the styled frame takes.
    setFixedSize(197, 24);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    sbMoveBack = Button(this, "sbMoveBack", kBackSvg);
    sbMoveForth = Button(this, "sbMoveForth", kForthSvg);
    sbRotateLeft = Button(this, "sbRotateLeft", kTurnLeftSvg);
    sbRotateRight = Button(this, "sbRotateRight", kTurnRightSvg);
    tbZoomfactor = new QSlider(Qt::Horizontal, this);
    tbZoomfactor->setObjectName(QStringLiteral("tbZoomfactor"));
    // Values are zoom percent: 100 is unzoomed, 400 four times as large.
    tbZoomfactor->setRange(100, 400);
    tbZoomfactor->setValue(100);
    tbZoomfactor->setTickPosition(QSlider::NoTicks);
    tbZoomfactor->setFocusPolicy(Qt::NoFocus);  // never keeps the keyboard
    sbPopup = Button(this, "sbPopup", kMenuSvg);
    for (QWidget *w : {static_cast<QWidget *>(sbMoveBack), static_cast<QWidget *>(sbMoveForth),
                       static_cast<QWidget *>(sbRotateLeft), static_cast<QWidget *>(sbRotateRight)})
        lay->addWidget(w);
    // The slider's handle must not touch the turn button at 100 % or the
    // menu button at 400 %.
    lay->addSpacing(4);
    // Stretch factor 1 gives the slider all the width the fixed-size buttons leave over.
    lay->addWidget(tbZoomfactor, 1);
    lay->addSpacing(2);
    lay->addWidget(sbPopup);
    // Sets the tooltips now; the same call refreshes them after a language change.
    RetranslateUi();
    hide();
}

void TCommandPanel::RetranslateUi()
{
    sbMoveBack->setToolTip(tr("Move back"));
    sbMoveForth->setToolTip(tr("Move forth"));
    sbRotateLeft->setToolTip(tr("Turn left"));
    sbRotateRight->setToolTip(tr("Turn right"));
    tbZoomfactor->setToolTip(tr("Zoom"));
    sbPopup->setToolTip(tr("Cell menu"));
}

TCellOutline::TCellOutline(bool dotted, QWidget *parent) : QWidget(parent), m_dotted(dotted)
{
    // Clicks and hover pass through to the preview under the outline.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is filled behind the frame lines, so the cell stays visible inside.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TCellOutline::ShowAround(const QRect &r)
{
    // An empty or inverted rectangle hides the outline instead of showing a widget of no size.
    if (r.width() <= 0 || r.height() <= 0) {
        hide();
        return;
    }
    setGeometry(r);
    show();
    // Raised above its siblings so the frame is not covered by the cell it surrounds.
    raise();
    update();
}

void TCellOutline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPen pen(m_dotted ? QColor(Qt::black) : QColor(192, 192, 192), 1);
    // Cosmetic, so the line stays one device pixel wide under any scaling.
    pen.setCosmetic(true);
    if (m_dotted)
        pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // One pixel less on each side keeps the right and bottom lines inside the widget: a
    // 100-pixel-wide outline draws at x 0 and 99.
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
}
