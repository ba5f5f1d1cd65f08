#pragma once
// Everything a layout needs, in one object: the application owns one and
// passes it by reference to the windows, the command line and the tests.
#include "engine/cellcache.h"
#include "engine/geometry.h"
#include "engine/layoutsettings.h"
#include "engine/outputsettings.h"
#include "engine/picturelist.h"
#include "platform/settingsstore.h"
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
    QString presetFileName;  // the user's preset file, set by LoadPresetList

    // Where the settings files are, and the preferences read from them.
    TSettingsPaths settingsPaths = TSettingsPaths::Defaults();
    TPreferences prefs;
    // The folder the layout was made from, and the folder the browser shows.
    QString currentdir;
    QString browserFolder;
    // The pictures of the layout come from more than one folder.
    bool MultiFolderMode = false;
    // Source paths of the pictures marked in the browser.
    QStringList checkmarkfilelist;

    TAppState() = default;
    TAppState(const TAppState &) = delete;
    TAppState &operator=(const TAppState &) = delete;
};
