/*
 * Paints the floating panels and their shadowed labels. Each setter stores its value and calls
 * update(), so the change shows at the next paint. A transparent panel paints nothing at all. The
 * label draws its text twice: first in black, shifted one pixel down and right, then in its
 * palette's text colour.
 */
#include "viewer/overlaypanel.h"
#include <QPainter>

TOverlayPanel::TOverlayPanel(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground, false);
}

void TOverlayPanel::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void TOverlayPanel::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TOverlayPanel::paintEvent(QPaintEvent *)
{
    if (m_transparent)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

TShadowLabel::TShadowLabel(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
}

void TShadowLabel::SetShadow(bool on)
{
    m_shadow = on;
    update();
}

QSize TShadowLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QStringList lines = text().split(QLatin1Char('\n'));
    int w = 0;
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    // Leaves a pixel beyond the text for the shadow. With two lines, a font height of 15 and a
    // widest line of 80, the hint is 82×31.
    return QSize(w + 2, fm.height() * int(lines.size()) + 1);
}

void TShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    // Shrinking the rectangle by one pixel keeps the shadow copy, translated by (1,1), inside the
    // widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_shadow) {
        p.setPen(Qt::black);
        p.drawText(r.translated(1, 1), int(alignment()), text());
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, int(alignment()), text());
}
