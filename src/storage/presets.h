#pragma once
// Layout presets: named layout records in the user's preset file.
//
// The preset file is "presets.dat" in the application's data folder
// (~/.local/share/Orvelan/Sheetcrafter on Linux). Each section is one preset;
// the section "<None>" holds the unnamed preset, the settings the user worked
// with last without naming them. Every operation opens the file, does its
// work and closes it again. Failures are EDataFileError exceptions (see
// storage/datafile.h) whose message can be shown as it is.
#include "engine/appstate.h"
#include <QString>
#include <QStringList>
#include <optional>

// The name of the unnamed preset.
inline constexpr char NoPresetName[] = "<None>";

// Folder of the user's preset file.
QString DefaultPresetFolder();

// Where a preset file shipped with the program is looked for, in order:
// beside the executable, then the installed data folders.
QStringList ShippedPresetFiles();

// Sets app.presetFileName to `folder`/presets.dat (the default folder when
// `folder` is empty), creating the folder when it is missing. When the user
// has no preset file yet, the first of `shipped` that exists is copied there
// (never over an existing file). Then app.presetNames becomes the sorted,
// case-insensitive list of the presets in the file, always with "<None>".
// A damaged file gives the presets before the damage; the message telling of
// the damage is returned (empty for a sound file).
QString LoadPresetList(TAppState &app, const QString &folder = QString(),
                    const QStringList &shipped = ShippedPresetFiles());

// Reads preset `name` into app.settings (a preset that does not exist gives
// the initial layout), finds its background or logo image again when it has
// moved (LocateImageFile), makes `name` the current preset and tells the
// screen cell cache to parse its texts again. With `preselectedMode` set (a
// mode the user just chose for a new layout) the preset's page mode is not
// used. On an error app.settings stay as they were. In a damaged preset file
// the preset the damage falls into, and any preset not found, are refused
// with the message that tells of the damage.
void ApplyPreset(TAppState &app, const QString &name,
                 std::optional<TPageMode> preselectedMode = std::nullopt);

// Stores app.settings as preset `name`, replacing what was stored under that
// name, and adds the name to app.presetNames. A name that does not fit a
// section (more than 36 characters) is refused with an EDataFileError.
// A damaged preset file is kept as "presets.dat.damaged" and replaced by its
// sound part before a named preset is stored (or one removed); the unnamed
// preset is not stored into a damaged file at all.
void StorePreset(TAppState &app, const QString &name);

// Deletes preset `name` from the file and from app.presetNames ("<None>"
// stays in the list; removing it only resets the unnamed preset).
void RemovePreset(TAppState &app, const QString &name);

// Finds the image file `imageFilename` again: true when it exists as named,
// or when a file of the same name exists in the folder of `referenceFile`
// or in `programFolder` (the folder of the executable when empty), in which
// case `imageFilename` is set to that path. False (and `imageFilename`
// unchanged) otherwise, and for an empty name.
bool LocateImageFile(const QString &referenceFile, QString &imageFilename,
                     const QString &programFolder = QString());
