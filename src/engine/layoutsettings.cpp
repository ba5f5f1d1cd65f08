#include "engine/layoutsettings.h"

TCaptionPlacement TLayoutSettings::PlacementOf(bool alignToCell, bool insidePicture)
{
    // "Inside picture" wins when both flags are set, as in the renderer,
    // which tests InsidePicture before AlignToCell.
    if (insidePicture)
        return cpInsidePicture;
    return alignToCell ? cpCellBorder : cpPictureBorder;
}

void TLayoutSettings::SetPlacement(TCaptionPlacement p, bool &alignToCell, bool &insidePicture)
{
    alignToCell = (p == cpCellBorder);
    insidePicture = (p == cpInsidePicture);
}

QString PageModeName(TPageMode mode)
{
    switch (mode) {
    case pmFullsize: return QStringLiteral("Simple Page");
    case pmColumnsRows: return QStringLiteral("Flexible Grid Layout");
    case pmDimension: return QStringLiteral("Fixed Photo Size");
    }
    return QString();
}
