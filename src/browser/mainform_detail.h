#pragma once
// Small helpers shared by the files that make up the main window
// (mainform*.cpp); not for use outside it.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace mainform_detail {

inline QString LowerExt(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return dot <= slash ? QString() : name.mid(dot).toLower();
}

inline QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

// The caption bar over the folder tree: white bold text on a grey-to-silver
// gradient, with the folder's icon.
class TCaptionBar : public QLabel {
public:
    explicit TCaptionBar(QWidget *parent) : QLabel(parent)
    {
        setFixedHeight(38);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        setFont(f);
    }
    void setGlyph(const QIcon &icon) { m_icon = icon; update(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, QColor(0x80, 0x80, 0x80));
        g.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
        p.fillRect(rect(), g);
        int x = 6;
        if (!m_icon.isNull()) {
            m_icon.paint(&p, QRect(x, (height() - 28) / 2, 28, 28));
            x += 34;
        }
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect().adjusted(x, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, width() - x - 4));
    }

private:
    QIcon m_icon;
};

}  // namespace mainform_detail
