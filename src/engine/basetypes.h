#pragma once
// Small value types shared by the whole engine.
#include "base/basetypes.h"

// Output kinds: who a page or a cell is drawn for.
enum TOutputKind { okPrinter = 0, okPreview = 1, okPdf = 2, okImage = 3 };

// Units of user-entered lengths.
enum TLengthUnit { luPercent = 0, luInch = 1, luCm = 2 };
