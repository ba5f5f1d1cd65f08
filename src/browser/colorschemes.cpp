/*
 * Holds the browser's eight colour schemes as one row of colours each, and turns a scheme index
 * into concrete colours and a palette. A row entry left as `kSystem` (a default, invalid QColor)
 * is replaced by the matching role of the system palette passed to SchemeColors. The result feeds
 * SchemePalette for the list and tree widgets. Its band, background, text and hot-track colours
 * can also be stored program-wide through SetListColors for the list's delegates, which read them
 * back with ListColors. Indexes are shared across ColorSchemes, kRows and the menu order, so all
 * three must stay in the same order.
 */
#include "browser/colorschemes.h"
#include <QCoreApplication>

namespace {

// The one program-wide copy read by ListColors; it starts with TListColors' member defaults until
// SetListColors replaces it.
TListColors g_listColors;

// A colour of the system's, where a scheme keeps the system's look.
const QColor kSystem;

struct TSchemeRow {
    QColor background, text, band, insertMark, hotTrack, selection, treeUnfocused;
};

// Row i belongs to scheme i of ColorSchemes(). Band, insert mark and unfocused selection have a
// colour in every row, because SchemeColors copies them without substitution; only background,
// text, hot track and selection may be kSystem.
const std::array<TSchemeRow, kColorSchemeCount> kRows{{
    {kSystem, kSystem, QColor(QRgb(0xE0E0E0)), QColor(QRgb(0x000000)), kSystem, kSystem, QColor(QRgb(0xE0E0E0))},
    {QColor(QRgb(0x000000)), QColor(QRgb(0xE0E0E0)), QColor(QRgb(0x484848)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0xA6CAF0)), QColor(QRgb(0x3399FF)),
     QColor(QRgb(0x808080))},
    {QColor(QRgb(0x484848)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x808080)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0xA6CAF0)), QColor(QRgb(0x3399FF)),
     QColor(QRgb(0x808080))},
    {QColor(QRgb(0xFDF3D7)), QColor(QRgb(0x000000)), QColor(QRgb(0xDDD3B7)), QColor(QRgb(0x000000)), kSystem, kSystem, QColor(QRgb(0xD0D0D0))},
    {QColor(QRgb(0x640664)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x842684)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0xA6CAF0)), QColor(QRgb(0x3399FF)),
     QColor(QRgb(0x808080))},
    {QColor(QRgb(0x043C04)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x345C34)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0xA6CAF0)), QColor(QRgb(0x3399FF)),
     QColor(QRgb(0x808080))},
    {QColor(QRgb(0x063564)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x265584)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0xA6CAF0)), QColor(QRgb(0x3399FF)),
     QColor(QRgb(0x808080))},
    {QColor(QRgb(0xE9C0D6)), QColor(QRgb(0x000000)), QColor(QRgb(0xC9A0B6)), QColor(QRgb(0x000000)), kSystem, kSystem, QColor(QRgb(0xC0C0C0))},
}};

// Substitutes the system role only for an invalid colour, so a row that names a colour always wins
// over the system palette.
QColor Or(const QColor &c, const QColor &system)
{
    return c.isValid() ? c : system;
}

}  // namespace

const std::array<TColorSchemeInfo, kColorSchemeCount> &ColorSchemes()
{
    static const std::array<TColorSchemeInfo, kColorSchemeCount> list{{
        {"acColorStandard", QT_TRANSLATE_NOOP("ColorScheme", "Standard")},
        {"acColorBlack", QT_TRANSLATE_NOOP("ColorScheme", "Black")},
        {"acColorGray", QT_TRANSLATE_NOOP("ColorScheme", "Charcoal")},
        {"acColorDesert", QT_TRANSLATE_NOOP("ColorScheme", "Desert")},
        {"acColorFashion", QT_TRANSLATE_NOOP("ColorScheme", "Fashion")},
        {"acColorNature", QT_TRANSLATE_NOOP("ColorScheme", "Nature")},
        {"acColorOcean", QT_TRANSLATE_NOOP("ColorScheme", "Ocean")},
        {"acColorPrincess", QT_TRANSLATE_NOOP("ColorScheme", "Princess")},
    }};
    return list;
}

const std::array<int, kColorSchemeCount + 1> &ColorSchemeMenuOrder()
{
    // The first three schemes come in the order 0, 2, 1 (Standard, Charcoal, Black), then a
    // separator, then 3 to 7 as indexed.
    static const std::array<int, kColorSchemeCount + 1> order{0, 2, 1, -1, 3, 4, 5, 6, 7};
    return order;
}

int ValidColorScheme(int index)
{
    // For example 9 or -1 both give kFactoryColorScheme (2), so kRows is never indexed out of
    // range.
    return index >= 0 && index < kColorSchemeCount ? index : kFactoryColorScheme;
}

TSchemeColors SchemeColors(int index, const QPalette &system)
{
    const TSchemeRow &r = kRows[size_t(ValidColorScheme(index))];
    TSchemeColors c;
    c.background = Or(r.background, system.color(QPalette::Active, QPalette::Base));
    c.text = Or(r.text, system.color(QPalette::Active, QPalette::Text));
    // Band and insert mark have no system counterpart and are taken from the row as they are.
    c.band = r.band;
    c.insertMark = r.insertMark;
    c.hotTrack = Or(r.hotTrack, system.color(QPalette::Active, QPalette::Link));
    c.selection = Or(r.selection, system.color(QPalette::Active, QPalette::Highlight));
    c.treeUnfocusedSelection = r.treeUnfocused;
    return c;
}

const TListColors &ListColors()
{
    return g_listColors;
}

void SetListColors(const TListColors &colors)
{
    g_listColors = colors;
}

// Starts from `base` so every role not set here keeps its value; Active and Inactive get the same
// background and text roles.
QPalette SchemePalette(const TSchemeColors &c, const QPalette &base)
{
    QPalette pal = base;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, c.background);
        pal.setColor(g, QPalette::Window, c.background);
        pal.setColor(g, QPalette::AlternateBase, c.background);
        pal.setColor(g, QPalette::Text, c.text);
        pal.setColor(g, QPalette::WindowText, c.text);
        pal.setColor(g, QPalette::ButtonText, c.text);
    }
    // The selection colour applies to the focused (Active) group only, with the base palette's
    // highlighted text kept for contrast.
    pal.setColor(QPalette::Active, QPalette::Highlight, c.selection);
    pal.setColor(QPalette::Active, QPalette::HighlightedText,
                 base.color(QPalette::Active, QPalette::HighlightedText));
    // A selection seen while the view has no focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, c.treeUnfocusedSelection);
    // Text on the unfocused selection is chosen by lightness: a colour with lightness 200 gets
    // black text, one with 128 gets white.
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 c.treeUnfocusedSelection.lightness() > 150 ? QColor(Qt::black) : QColor(Qt::white));
    // Disabled rows (group headers) keep the scheme's background.
    pal.setColor(QPalette::Disabled, QPalette::Base, c.background);
    // Without these, Disabled would keep the base palette's colours and disabled rows would stand
    // out against the scheme.
    pal.setColor(QPalette::Disabled, QPalette::Window, c.background);
    pal.setColor(QPalette::Disabled, QPalette::Text, c.text);
    // The one-argument setColor sets Link in every colour group, so the hot-track colour holds
    // whether or not the view has focus.
    pal.setColor(QPalette::Link, c.hotTrack);
    return pal;
}
