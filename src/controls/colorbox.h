#pragma once
// Colour pickers of the settings dialogs.
//
// TColorBox: a list of the sixteen standard colours with their names and a
// last entry "Custom..." that asks for any colour; a custom colour is shown
// as an extra entry above it.
// TColorSelector: a button showing the colour with a drop-down palette of 40
// colours (8 x 5, black to white) and "More Colors..." for any colour.
//
// Both hold colours as TColor (0x00BBGGRR). The colour dialog can be replaced
// (tests, or a caller with its own dialog) through chooseColor.
#include "base/basetypes.h"
#include <QComboBox>
#include <QToolButton>
#include <array>
#include <functional>

// Asks the user for a colour starting at `initial`; false when cancelled.
using TColorChooser = std::function<bool(QWidget *parent, const QColor &initial, QColor *chosen)>;
// The system colour dialog without alpha editing.
bool ChooseColorWithDialog(QWidget *parent, const QColor &initial, QColor *chosen);

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);

    TColor Selected() const { return m_color; }
    void SetSelected(TColor color);

    TColorChooser chooseColor = ChooseColorWithDialog;

signals:
    void colorChanged(TColor color);

private slots:
    void itemActivated(int index);

private:
    int customIndex() const;
    void showColor(TColor color);

    TColor m_color = clBlack;
    int m_lastIndex = 0;
};

class TColorSelector : public QToolButton {
    Q_OBJECT
public:
    explicit TColorSelector(QWidget *parent = nullptr);

    TColor Selected() const { return m_color; }
    void SetSelected(TColor color);

    // The 40 colours of the palette, row by row.
    static const std::array<TColor, 40> &Palette();

    TColorChooser chooseColor = ChooseColorWithDialog;

public slots:
    // The palette entry `index` (0..39) chosen, or "More Colors..." (-1).
    void PaletteClicked(int index);

signals:
    void colorChanged(TColor color);

private:
    void updateIcon();
    TColor m_color = clWhite;
};
