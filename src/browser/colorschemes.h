#pragma once
// The browser's colour schemes: the colours of the file list, the folder
// tree, the address box and the preview. The colours the list's delegates
// paint with (the band of marked cells and group headers, the hot-track
// frame) are kept program-wide, since a palette cannot carry them.
#include <QColor>
#include <QPalette>
#include <array>

constexpr int kColorSchemeCount = 8;
// The scheme of a fresh start, and of a stored index outside 0..7.
constexpr int kFactoryColorScheme = 2;

struct TColorSchemeInfo {
    const char *action;   // object name of the menu action
    const char *caption;  // menu text, translatable
};
// By index: Standard, Black, Charcoal, Desert, Fashion, Nature, Ocean, Princess.
const std::array<TColorSchemeInfo, kColorSchemeCount> &ColorSchemes();
// Indexes in the order of the "Color Scheme" menu; -1 is a separator.
const std::array<int, kColorSchemeCount + 1> &ColorSchemeMenuOrder();

// One scheme's colours, the system's roles filled in from `system`.
struct TSchemeColors {
    QColor background, text, band, insertMark, hotTrack, selection, treeUnfocusedSelection;
};
TSchemeColors SchemeColors(int index, const QPalette &system);
// A stored index as a usable one: outside 0..7 it is the factory scheme.
int ValidColorScheme(int index);

// The colours the file list's delegates paint with.
struct TListColors {
    QColor band{0xE0, 0xE0, 0xE0};
    QColor background{Qt::white};
    QColor text{Qt::black};
    QColor hotTrack{0x33, 0x99, 0xFF};
};
const TListColors &ListColors();
void SetListColors(const TListColors &colors);

// The palette of the list and tree for a scheme, built on `base`.
QPalette SchemePalette(const TSchemeColors &c, const QPalette &base);
