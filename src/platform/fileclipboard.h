#pragma once
// Files on the clipboard the way desktop file managers exchange them: a
// "text/uri-list" of file URIs, "x-special/gnome-copied-files" ("copy" or
// "cut" on the first line, one URI a line after it), KDE's
// "application/x-kde-cutselection" mark for a cut, and the paths as plain
// text for programs that take only text.
#include <QString>
#include <QStringList>

class QMimeData;

struct TClipboardFiles {
    QStringList paths;  // local paths, in the order they were put there
    bool cut = false;   // true: the files are to be moved when pasted
    bool isEmpty() const { return paths.isEmpty(); }
};

// New mime data holding `paths`; the caller owns it (QClipboard takes it).
QMimeData *NewFileMimeData(const QStringList &paths, bool cut);
// The local files in `data` and whether they were cut; empty when it holds
// none. Remote URIs are left out.
TClipboardFiles FilesFromMimeData(const QMimeData *data);

// The same on the system clipboard (needs a QGuiApplication).
void PutFilesOnClipboard(const QStringList &paths, bool cut);
TClipboardFiles FilesOnClipboard();
bool ClipboardHoldsFiles();
// After a cut has been pasted the files are gone from where the clipboard
// says; file managers empty it then, and so does this.
void ClearFilesFromClipboard();
