#pragma once
// Value types below every module: the OS layer, the engine and the windows
// all speak them, so they depend on nothing but Qt.
#include <QtGlobal>
#include <QColor>

// Colour as stored in layouts and settings: 0x00BBGGRR (red in the low byte).
using TColor = quint32;

// Date-time as days since 30 December 1899 with the time of day as fraction.
using TDateTime = double;

inline QColor ColorFromTColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline TColor TColorFromColor(const QColor &c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clRed = 0x000000FF;
