#pragma once
// Small helpers shared by the files that make up the layout window
// (layoutform*.cpp); not for use outside it.
#include "storage/presets.h"
#include <QLocale>
#include <QString>
#include <cmath>

namespace layoutform_detail {

inline const QString kNone = QString::fromLatin1(NoPresetName);

// Up to four significant digits in the general format, locale separator.
inline QString Num4(double v)
{
    return QLocale().toString(std::round(v * 100.0) / 100.0, 'g', 4);
}

inline QString InchSizeText(double w, double h)
{
    return Num4(w) + QLatin1Char('"') + QStringLiteral(" x ") + Num4(h) + QLatin1Char('"');
}

inline QString CmSizeText(double w, double h)
{
    return Num4(w) + QStringLiteral("cm x ") + Num4(h) + QStringLiteral("cm");
}

}  // namespace layoutform_detail
