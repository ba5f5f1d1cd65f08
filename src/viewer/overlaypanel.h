#pragma once
// The small panels that float over the viewer's picture, and their labels.
#include <QColor>
#include <QLabel>
#include <QWidget>

// A panel painted in its colour, or not at all when transparent (the
// picture behind it then shows through).
class TOverlayPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOverlayPanel(const QString &name, QWidget *parent);
    void SetColor(const QColor &c);
    QColor Color() const { return m_color; }
    void SetTransparent(bool on);
    bool Transparent() const { return m_transparent; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color{0x80, 0x80, 0x80};
    bool m_transparent = false;
};

// A label drawn with a black shadow one pixel down and right, so that white
// text stays readable over light pictures.
class TShadowLabel : public QLabel {
    Q_OBJECT
public:
    TShadowLabel(const QString &name, QWidget *parent);
    void SetShadow(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_shadow = true;
};
