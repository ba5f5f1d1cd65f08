#pragma once
// File actions of the file list: checking and applying new names, making
// folders, and pasting files copied or cut elsewhere. Every action either
// completes or leaves the file system as it was, and says why it failed in
// the system's words.
#include <QString>
#include <QStringList>
#include <functional>

// Why `name` cannot be the new name of an item in `folder` (a translated
// message), or an empty string when it can. `currentName` is the item's own
// name, which it may keep. Refused: empty names, "/" or NUL in the name, "."
// and "..", and a name another item of the folder already has.
QString CheckNewName(const QString &folder, const QString &name, const QString &currentName = QString());

// Renames `path` within its folder. On success `newPath` holds the new path.
bool RenameItem(const QString &path, const QString &newName, QString *newPath, QString *error);

// Deletes `path` for good (no trash): a file, a link (not what it points
// to) or a folder with everything in it. Stops at the first item that
// cannot be removed and says which.
bool DeleteForGood(const QString &path, QString *error);

// Makes the folder `name` in `parent` under the same name rules.
bool MakeFolder(const QString &parent, const QString &name, QString *newPath, QString *error);

// What to do when a pasted item meets one of the same name.
enum class TConflictChoice { Replace, Skip, KeepBoth, Cancel };
using TConflictFn = std::function<TConflictChoice(const QString &source, const QString &existing)>;
// Bytes done of the bytes to copy; returning false cancels (the file under
// way is not left half-written).
using TProgressFn = std::function<bool(qint64 done, qint64 total)>;

struct TPasteResult {
    bool ok = true;          // false: stopped by a failure (see error) or cancelled
    bool cancelled = false;
    QString error;           // the failure, with the system's message
    QStringList created;     // the new items in the target folder
    int skipped = 0;
};

// Copies (`move` false) or moves the files and folders `sources` into
// `targetFolder`. A name that is taken asks `conflict` (without one the item
// is kept under a new name); pasting an item into its own folder copies it
// under a new name and moves nothing. Files are written under a temporary
// name and renamed into place, so a failed or cancelled copy leaves no half
// file; a moved item leaves its place only once its copy is complete.
TPasteResult PasteFiles(const QStringList &sources, const QString &targetFolder, bool move,
                        const TConflictFn &conflict = {}, const TProgressFn &progress = {});

// A free name in `folder` for a copy of `name`: "name (2).ext", "name (3).ext"...
QString FreeNameFor(const QString &folder, const QString &name);
