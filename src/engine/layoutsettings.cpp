#include "engine/layoutsettings.h"

TCaptionPlacement TLayoutSettings::PlacementOf(bool alignToCell, bool insidePicture)
{
    // "Cell border" wins when both flags are set: the band then lies at the
    // cell edge, which is what the renderer draws for AlignToCell.
    if (alignToCell)
        return cpCellBorder;
    return insidePicture ? cpInsidePicture : cpPictureBorder;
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
