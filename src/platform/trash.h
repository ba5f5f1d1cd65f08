#pragma once
// Deleting to the desktop's trash (the freedesktop trash convention): the
// item goes to Trash/files/ of the user's data folder, or of its own volume,
// with a .trashinfo file beside it in Trash/info/ holding its original path
// and the time it was deleted, so the file manager can put it back.
#include <QString>

// Moves `path` (a file or a folder) to the trash. On success `trashedPath`
// holds where it now is. False with the system's message when it could not
// be moved; the item is then where it was.
bool MoveToTrash(const QString &path, QString *trashedPath, QString *error);
