#pragma once
// The small widgets cell editing puts over the preview: the command panel
// shown at the bottom of the hovered cell, and the outline drawn around a
// cell (hover and keyboard focus).
#include <QFrame>
#include <QWidget>

class QSlider;
class QToolButton;

// Move back / forth, turn left / right, zoom and the cell menu button.
// 197 x 24 at 96 dpi; Qt's high-dpi scaling takes care of other screens.
class TCommandPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCommandPanel(QWidget *parent = nullptr);

    QToolButton *sbMoveBack = nullptr;
    QToolButton *sbMoveForth = nullptr;
    QToolButton *sbRotateLeft = nullptr;
    QToolButton *sbRotateRight = nullptr;
    QSlider *tbZoomfactor = nullptr;
    QToolButton *sbPopup = nullptr;

    void RetranslateUi();
};

// A one-pixel rectangle drawn over a cell; it lets the mouse through and
// leaves everything inside it visible. Solid for the hovered cell, dotted for
// the keyboard focus.
class TCellOutline : public QWidget {
    Q_OBJECT
public:
    TCellOutline(bool dotted, QWidget *parent);
    // Shows the outline around `r` (parent coordinates, exclusive edges).
    void ShowAround(const QRect &r);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_dotted;
};
