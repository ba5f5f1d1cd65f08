#pragma once
// The complete set of parameters that describe a layout.
#include "engine/basetypes.h"
#include <QString>

enum TPageMode { pmFullsize = 0, pmColumnsRows = 1, pmDimension = 2 };

// Font style flags (a set of bold, italic, underline and strike-out).
enum TFontStyleFlag : quint8 {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

struct TFontRecord {
    QString Name;
    int Size = 10;  // points
    TColor Color = clBlack;
    quint8 Style = 0;  // TFontStyleFlag bits

    bool bold() const { return Style & fsBold; }
    bool italic() const { return Style & fsItalic; }
    bool underline() const { return Style & fsUnderline; }
    bool strikeOut() const { return Style & fsStrikeOut; }
    void setFlag(TFontStyleFlag f, bool on) { Style = on ? (Style | f) : (Style & ~f); }
    bool operator==(const TFontRecord &) const = default;
};

// Caption placement choices of the cell header and footer.
enum TCaptionPlacement { cpCellBorder = 0, cpPictureBorder = 1, cpInsidePicture = 2 };

// Logo positions.
enum TLogoPosition {
    lpTopLeft = 0, lpTopCenter = 1, lpTopRight = 2,
    lpBottomLeft = 3, lpBottomCenter = 4, lpBottomRight = 5,
};

// Alignment of the stacked footer lines.
enum TAlignCF { acLeft = 0, acRight = 1, acCenter = 2 };

// Orientation of fixed-size photos.
enum TDimOrientation { doPortrait = 0, doLandscape = 1, doPaperSave = 2 };

// Ranges the editing controls allow.
namespace LayoutLimits {
constexpr int MinGrid = 1, MaxGrid = 15;
constexpr double MaxSpacing = 50.0;
constexpr double MaxMargin = 99.0;
constexpr int MinOpacity = 10, MaxOpacity = 100;
constexpr double MaxLogoHeight = 25.0;
}

struct TLayoutSettings {
    TPageMode PageMode = pmColumnsRows;
    int Columns = 2;
    int Rows = 3;
    int PictureBorder = 1;
    bool DropShadow = false;
    double Spacing = 10.0;
    int SpacingUnit = luPercent;
    bool RotateBestFit = false;
    bool Inches = true;
    int DimOrientation = doPaperSave;
    double DimWidth = 6.0;   // inches
    double DimHeight = 4.0;  // inches
    bool CounterClockwise = false;
    bool GrowToFit = false;
    bool AlignBaseline = false;
    bool DrawCutLines = false;
    double MarginL = 0.0;
    double MarginT = 0.0;
    double MarginR = 0.0;
    double MarginB = 0.0;
    int MarginUnit = luPercent;
    bool Landscape = false;
    QString ImageFilename;
    int BackgroundOpacity = 50;
    bool UseImageAsLogo = false;
    int LogoPosition = lpBottomRight;
    double LogoHeight = 5.0;
    int LogoHeightUnit = luPercent;

    // Page header, page footer, cell header, cell footer.
    TFontRecord FontPH{QStringLiteral("Arial Black"), 24, clRed, 0};
    TFontRecord FontPF{QStringLiteral("Arial"), 12, clBlack, 0};
    TFontRecord FontCH{QStringLiteral("Arial"), 10, clBlack, 0};
    TFontRecord FontCF{QStringLiteral("Arial"), 10, clBlack, 0};

    QString TextPH1;
    QString TextPH2 = QStringLiteral("Sheetcrafter");
    QString TextPH3;
    QString TextPF1;
    QString TextPF2;
    QString TextPF3;
    QString TextCH1;
    QString TextCH2;
    QString TextCH3;
    QString TextCF1;
    QString TextCF2;
    QString TextCF3 = QStringLiteral("\\F");

    bool AlignToCellH = true;
    bool AlignToCellF = false;
    bool InsidePictureH = false;
    bool InsidePictureF = false;
    bool MultilineCF = false;
    int AlignCF = acLeft;

    bool operator==(const TLayoutSettings &) const = default;

    // The caption placements as the labeling dialog offers them.
    TCaptionPlacement headerPlacement() const { return PlacementOf(AlignToCellH, InsidePictureH); }
    TCaptionPlacement footerPlacement() const { return PlacementOf(AlignToCellF, InsidePictureF); }
    void setHeaderPlacement(TCaptionPlacement p) { SetPlacement(p, AlignToCellH, InsidePictureH); }
    void setFooterPlacement(TCaptionPlacement p) { SetPlacement(p, AlignToCellF, InsidePictureF); }

    static TCaptionPlacement PlacementOf(bool alignToCell, bool insidePicture);
    static void SetPlacement(TCaptionPlacement p, bool &alignToCell, bool &insidePicture);
};

// Names of the page modes as the program shows them.
QString PageModeName(TPageMode mode);
