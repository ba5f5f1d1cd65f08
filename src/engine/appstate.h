#pragma once
// Everything a layout needs, in one object: the application owns one and
// passes it by reference to the windows, the command line and the tests.
#include "engine/cellcache.h"
#include "engine/geometry.h"
#include "engine/layoutsettings.h"
#include "engine/outputsettings.h"
#include "engine/picturelist.h"
#include <QString>
#include <QStringList>

struct TAppState {
    TLayoutSettings settings;
    TPictureRecList pictures;
    TLayoutState state;
    TPageMetrics metrics;
    TScreenCellList cellCache;
    TOutputSettings output;
    QString currentPresetName = QStringLiteral("<None>");
    QStringList presetNames;

    TAppState() = default;
    TAppState(const TAppState &) = delete;
    TAppState &operator=(const TAppState &) = delete;
};
