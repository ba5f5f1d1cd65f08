#pragma once
// Layout projects (".kvl"): a whole layout in one data file, the layout
// record and every picture with what the user changed per picture (span,
// rotation, zoom, pan, the six captions), and the folder it was made from.
//
// In the file:
//   section ""       "KvlVersion" (2; a file without it is version 1),
//                    "CurrentDir" (text; UTF-8 when the code page cannot
//                    hold the folder's name), "CurrentPidl" (the browser's folder
//                    as a folder item: 32-bit length, then the path in
//                    UTF-8), then the layout record
//   section "Files"  "Filenames" (one line per picture, empty for a blank
//                    cell), "Texts" (six lines per picture), and the arrays
//                    "nCols", "nRows", "Rotateset" (32-bit integers), "Zoom",
//                    "Hpan", "Vpan" (doubles), one element per picture, all
//                    little-endian
//
// Lines that the file's 8-bit code page cannot hold (names in Greek,
// Cyrillic, Chinese ...) are written as UTF-8 with a byte-order mark, which
// readers of the format recognise, so no picture is lost to "?".
#include "engine/appstate.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The version this program writes.
constexpr int KvlVersionCurrent = 2;

// More pictures than any layout can sensibly hold; a file claiming more is
// refused rather than allowed to exhaust memory.
constexpr int MaxProjectPictures = 100000;

struct TProjectReport {
    int version = 0;  // as stored (1 when the file has none)
    // Everything that could not be found: the background or logo image as
    // stored, then the pictures as stored, in layout order.
    QStringList missing;
    // Why an entry of `missing` could not be had, when there is more to say
    // than that it is not there (an FTP address, a refused archive, a
    // download that failed), by the entry as stored.
    QHash<QString, QString> reasons;
};

struct TProjectLoadOptions {
    // Whether the browser lists an item of that path. Pictures inside zip
    // archives and at web addresses are not asked about: they count as
    // found when their local copy can be had. Unset: an item of an archive
    // folder counts as listed when a local copy of it can be had
    // (ResolvePathToLocalFile); a missing plain file is missing.
    std::function<bool(const QString &)> isPathInFileList;
    // Where the program's own files lie, the last place a background image
    // is looked for (empty: the folder of the executable).
    QString programFolder;
    // Asked before each picture is looked for; once it answers true the
    // read gives up (ReadProject returns prStopped). Unset: never.
    std::function<bool()> stopped;
};

// A project as read from its file, before it replaces anything: the
// settings, the pictures that were found (with their facts read), and what
// LoadProject moves into the program's state besides.
struct TProjectContent {
    TLayoutSettings settings;
    TPictureRecList pictures;
    QString currentdir;
    QString browserFolder;
    bool multi = false;
    QStringList marked;  // source paths of the pictures, in layout order
    TProjectReport report;
};

enum TProjectRead { prOk, prFailed, prStopped };

// Opens the project `path` into `app`: settings, pictures, the folder the
// layout was made from (app.currentdir), the browser's folder
// (app.browserFolder), the marked pictures (app.checkmarkfilelist), the
// several-folders flag (app.MultiFolderMode); the settings then belong to
// the unnamed preset. Pictures that cannot be found are left out and listed
// in `report`. The caller rebuilds the layout afterwards.
//
// A file that cannot be read (missing, not a project, damaged) returns false
// with a message in `error` and leaves `app` exactly as it was; so does a
// read given up through `options.stopped`, without a message.
bool LoadProject(TAppState &app, const QString &path, TProjectReport *report, QString *error,
                 const TProjectLoadOptions &options = {});

// The reading half of LoadProject: the file, then every picture (whether it
// is there, its size and dates). Touches nothing but `content`, so it may
// run on a worker thread as long as `options.isPathInFileList` may be asked
// there. prFailed comes with the message LoadProject gives.
TProjectRead ReadProject(const QString &path, TProjectContent &content, QString *error,
                         const TProjectLoadOptions &options = {});

// The other half: a project read replaces the layout of `app` as LoadProject
// describes; the pictures move out of `content`.
void ApplyProject(TAppState &app, TProjectContent &content, TProjectReport *report);

// Saves the layout of `app` as the project `path`. The file is written under
// a temporary name and renamed into place, so an existing project is either
// replaced whole or left as it was. False with a message on failure.
// app.settings.Landscape is stored as it is: keep it equal to the printer's
// orientation before calling.
bool SaveProject(const TAppState &app, const QString &path, QString *error);

// What to tell the user about files a project could not find: empty when
// nothing is missing; for one file "Could not find the file NAME" with its
// file name; for several "N files could not be found:" and the stored paths,
// one per line.
QString MissingFilesText(const QStringList &missing);
