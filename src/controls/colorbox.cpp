/*
 * Builds two colour pickers: a combo box of named standard colours and a tool button with a
 * palette pop-up. In the combo, "Custom..." always stays the last item. showColor keeps at most
 * one extra entry, at index kStandardCount, for a non-standard colour, and m_lastIndex records the
 * entry to fall back to when the custom dialog is cancelled. Both pickers mask colours to their
 * low 24 bits, draw the same bordered swatch and ask for free colours through the replaceable
 * chooseColor. SetSelected never emits colorChanged; itemActivated and PaletteClicked do.
 */
#include "controls/colorbox.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace {

struct TNamedColor {
    TColor color;
    const char *name;
};

// The sixteen standard colours in the usual order.
constexpr TNamedColor kStandardColors[] = {
    {0x000000, QT_TRANSLATE_NOOP("TColorBox", "Black")},
    {0x000080, QT_TRANSLATE_NOOP("TColorBox", "Maroon")},
    {0x008000, QT_TRANSLATE_NOOP("TColorBox", "Green")},
    {0x008080, QT_TRANSLATE_NOOP("TColorBox", "Olive")},
    {0x800000, QT_TRANSLATE_NOOP("TColorBox", "Navy")},
    {0x800080, QT_TRANSLATE_NOOP("TColorBox", "Purple")},
    {0x808000, QT_TRANSLATE_NOOP("TColorBox", "Teal")},
    {0x808080, QT_TRANSLATE_NOOP("TColorBox", "Gray")},
    {0xC0C0C0, QT_TRANSLATE_NOOP("TColorBox", "Silver")},
    {0x0000FF, QT_TRANSLATE_NOOP("TColorBox", "Red")},
    {0x00FF00, QT_TRANSLATE_NOOP("TColorBox", "Lime")},
    {0x00FFFF, QT_TRANSLATE_NOOP("TColorBox", "Yellow")},
    {0xFF0000, QT_TRANSLATE_NOOP("TColorBox", "Blue")},
    {0xFF00FF, QT_TRANSLATE_NOOP("TColorBox", "Fuchsia")},
    {0xFFFF00, QT_TRANSLATE_NOOP("TColorBox", "Aqua")},
    {0xFFFFFF, QT_TRANSLATE_NOOP("TColorBox", "White")},
};
// Derived from the table itself, so the index of the custom slot follows any change to the list.
constexpr int kStandardCount = int(sizeof(kStandardColors) / sizeof(kStandardColors[0]));

// The outline is drawn at size - 1 because a one-pixel pen on drawRect covers width + 1 pixels, so
// a 16 pixel swatch's border ends on pixel 15 inside the pixmap.
QIcon Swatch(TColor c, int size = 16)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(ColorFromTColor(c));
    p.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pm);
}

}  // namespace

// QColorDialog signals a cancel with an invalid colour, and *chosen is then left untouched.
bool ChooseColorWithDialog(QWidget *parent, const QColor &initial, QColor *chosen)
{
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid())
        return false;
    *chosen = c;
    return true;
}

// ---------------------------------------------------------------------------

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    // Each standard item stores its TColor as a uint in the item data, which itemActivated reads
    // back.
    for (const auto &nc : kStandardColors)
        addItem(Swatch(nc.color), tr(nc.name), QVariant::fromValue<uint>(nc.color));
    // Added last, so it stays at count() - 1, the index itemActivated treats as the request for a
    // custom colour.
    addItem(tr("Custom..."));
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColorBox::itemActivated);
    showColor(m_color);
}

// With the standard entries plus "Custom...", only a count above kStandardCount + 1 means the
// extra entry exists.
int TColorBox::customIndex() const
{
    // An entry for a colour outside the standard ones sits after them.
    return count() > kStandardCount + 1 ? kStandardCount : -1;
}

void TColorBox::showColor(TColor color)
{
    // Only the low 24 bits name the colour, so 0xFF000080 matches the standard entry 0x000080.
    color &= 0x00FFFFFFu;
    for (int i = 0; i < kStandardCount; ++i) {
        if (kStandardColors[i].color == color) {
            // A standard colour needs no extra entry, so a leftover custom entry is removed before
            // index i is selected.
            if (customIndex() >= 0)
                removeItem(customIndex());
            setCurrentIndex(i);
            m_lastIndex = i;
            return;
        }
    }
    // Otherwise the colour takes the single custom slot. With 17 items and no custom entry yet, an
    // entry is inserted at kStandardCount and "Custom..." moves to 17. Its icon, uppercase hex
    // name and data are then rewritten, and a later custom colour reuses the same slot.
    const QString name = ColorFromTColor(color).name().toUpper();
    if (customIndex() < 0)
        insertItem(kStandardCount, QString());
    setItemIcon(kStandardCount, Swatch(color));
    setItemText(kStandardCount, name);
    setItemData(kStandardCount, QVariant::fromValue<uint>(color));
    setCurrentIndex(kStandardCount);
    m_lastIndex = kStandardCount;
}

void TColorBox::SetSelected(TColor color)
{
    m_color = color & 0x00FFFFFFu;
    showColor(m_color);
}

void TColorBox::itemActivated(int index)
{
    // Activating "Custom..." has already moved the combo onto it, so a cancel restores
    // m_lastIndex; an empty chooseColor counts as a cancel.
    if (index == count() - 1) {
        // "Custom...": ask, and go back to the previous entry when cancelled.
        QColor chosen;
        if (chooseColor && chooseColor(this, ColorFromTColor(m_color), &chosen)) {
            // SetSelected goes through showColor, which moves the selection off "Custom..." onto
            // the matching standard or custom entry.
            SetSelected(TColorFromColor(chosen));
            emit colorChanged(m_color);
        } else {
            setCurrentIndex(m_lastIndex);
        }
        return;
    }
    // Any other entry, the custom one included, carries its colour in the item data.
    m_lastIndex = index;
    m_color = itemData(index).toUInt();
    emit colorChanged(m_color);
}

// ---------------------------------------------------------------------------

const std::array<TColor, 40> &TColorSelector::Palette()
{
    // Eight columns, five rows, from black to white (as RGB, converted below).
    static const std::array<TColor, 40> palette = [] {
        // Built once, on the first call. The table is written as RGB and each value goes through
        // QColor, so the stored TColor has the 0x00BBGGRR order.
        constexpr quint32 rgb[40] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
            0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
            0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
            0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
            0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
        };
        std::array<TColor, 40> out{};
        for (int i = 0; i < 40; ++i)
            out[size_t(i)] = TColorFromColor(QColor::fromRgb(QRgb(rgb[i])));
        return out;
    }();
    return palette;
}

// The pop-up is a QMenu holding one QWidgetAction whose widget is a grid: 40 swatch buttons in 8
// columns (index i at row i / 8, column i % 8) and "More Colors..." spanning row 5. The menu is
// parented to this button, so the button owns all of it.
TColorSelector::TColorSelector(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(40, 16));
    setMinimumWidth(64);

    auto *menu = new QMenu(this);
    auto *panel = new QWidget(menu);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);
    for (int i = 0; i < 40; ++i) {
        auto *b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("swatch%1").arg(i));
        b->setAutoRaise(true);
        b->setIcon(Swatch(Palette()[size_t(i)], 14));
        b->setIconSize(QSize(14, 14));
        // Each click hides the menu first, so the pop-up is closed before PaletteClicked may open
        // a dialog.
        connect(b, &QToolButton::clicked, this, [this, menu, i] {
            menu->hide();
            PaletteClicked(i);
        });
        grid->addWidget(b, i / 8, i % 8);
    }
    auto *more = new QPushButton(tr("More Colors..."), panel);
    more->setObjectName(QStringLiteral("btnMoreColors"));
    more->setFlat(true);
    connect(more, &QPushButton::clicked, this, [this, menu] {
        menu->hide();
        PaletteClicked(-1);
    });
    grid->addWidget(more, 5, 0, 1, 8);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
    setMenu(menu);
    updateIcon();
}

void TColorSelector::SetSelected(TColor color)
{
    m_color = color & 0x00FFFFFFu;
    updateIcon();
}

void TColorSelector::PaletteClicked(int index)
{
    // Any index outside 0..39, not only -1, falls through to the free chooser. A cancel there
    // leaves the colour unchanged and emits nothing.
    if (index >= 0 && index < 40) {
        SetSelected(Palette()[size_t(index)]);
        emit colorChanged(m_color);
        return;
    }
    QColor chosen;
    if (chooseColor && chooseColor(this, ColorFromTColor(m_color), &chosen)) {
        SetSelected(TColorFromColor(chosen));
        emit colorChanged(m_color);
    }
}

void TColorSelector::updateIcon()
{
    QPixmap pm(iconSize());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(ColorFromTColor(m_color));
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    // Painting must end before the pixmap is handed to QIcon.
    p.end();
    setIcon(QIcon(pm));
    setToolTip(ColorFromTColor(m_color).name().toUpper());
}
