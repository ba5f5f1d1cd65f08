#pragma once
// What the file list does with its items, apart from the window: the status
// text and what a double click or a key does to an item of each kind.
#include <QLocale>
#include <QString>


// The status text after a folder was read: "1 file (0.5 MB)  ", "3 files",
// or "No files" (translated), numbers in `locale`'s format.
QString FileCountStatus(int files, qint64 bytes, const QLocale &locale = QLocale());

// Item kinds as the list's keys and double clicks tell them apart.
enum class TItemKind { Folder, Link, Project, Picture, Other };
// `path` of an item; `isDir` and `isLink` as the folder scanner lists them.
// A ".zip" archive, listed as a folder, is entered like one.
TItemKind ItemKindOf(const QString &path, bool isDir, bool isLink);

enum class TItemAction {
    None,
    OpenFolder,      // browse into it
    OpenProject,     // the project in the layout window
    Viewer,          // "Viewer"
    DefaultProgram,  // the desktop's program for the file
};
// Double click: folders and links open, projects open in the layout window,
// pictures go to the viewer when `doubleClickViewer` is on, all else to the
// desktop's program.
TItemAction DoubleClickAction(TItemKind kind, bool doubleClickViewer);
// Enter: a folder (or a link to one) opens, anything else starts the viewer.
TItemAction EnterAction(TItemKind kind);
// When the desktop's program could not be started: pictures go to the viewer.
TItemAction OpenFailedAction(TItemKind kind);

// Lower-case extension of the item's name, with the dot ("" when none).
QString ItemExtension(const QString &path);
