#pragma once
// What the status bar and the preview say about the layout after a painting,
// and whether the outputs may be used.
#include "engine/geometry.h"
#include <QString>

enum TLayoutStatusCase {
    lscSpacingExceeded,
    lscMarginsExceeded,
    lscSizeExceeded,
    lscNoPictures,
    lscSeveralPages,
    lscOnePage,
};

struct TLayoutStatus {
    TLayoutStatusCase Case = lscOnePage;
    QString StatusText;      // status bar, panel 0
    QString PreviewMessage;  // drawn in the preview; empty for none
    bool IsError = false;    // red, bold, with a beep
    bool ResetPage = false;  // page and LastPage go back to 0
    bool OutputsEnabled = false;
};

// The first matching case for the flags of `state` and `recordCount` records.
TLayoutStatus LayoutStatus(const TLayoutState &state, int recordCount);

// LayoutStatus, and the page reset it asks for applied to `state` and `page`.
TLayoutStatus ShowLayoutStatus(TLayoutState &state, int recordCount, int &page);
