#pragma once
#include <QStringList>

// The picture extensions, lower case with the dot, in the order the browser
// offers them. Only files with these extensions go into a layout.
const QStringList &PictureExtensions();
// PictureExtensions followed by ".kvl" (project files).
const QStringList &BrowsableExtensions();
// Whether the extension of `path` (any letter case) is a picture extension.
bool IsPictureFile(const QString &path);
