#pragma once
// Page metrics and the layout state derived from the settings.
#include "engine/basetypes.h"

struct TPageMetrics {
};

struct TLayoutState {
};
