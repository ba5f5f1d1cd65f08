#pragma once
#include <QString>

// Returns the path of a local file that holds the picture named by `path`
// (a file-system path, or a path inside an archive). Returns `path` itself
// when it already names a local file; an empty string when nothing can be had.
QString ResolvePathToLocalFile(const QString &path);
