#pragma once
// File names on Linux are bytes; a QString path holds only those that are
// valid text in the locale's encoding (UTF-8 almost everywhere). A file
// named in another encoding (an old Latin-1 name, say) would be neither
// found nor opened through Qt. For such a file this gives a path Qt can use:
// a link with a readable name, in a private folder of this process, that
// leads to the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Whether `name` (bytes as the system has them) survives the trip through
// QString.
bool IsTextName(const QByteArray &name);

// A path Qt can open for the file named `path`: the decoded path when it is
// text, else a link to it (empty when none could be made). The file need not
// exist yet: an output is then created where the link points.
QString UsablePath(const QByteArray &path);

// The file's own name in bytes: for a path UsablePath made, the absolute
// path it stands for; for any other path, its encoding.
QByteArray NativePath(const QString &path);

// `text` in the locale's encoding, with every path UsablePath made replaced
// by the bytes of the file it stands for: messages name the user's file, not
// our link to it.
QByteArray WithNativeNames(const QString &text);

// Usable paths of the files (and links to files) directly in `folder`
// whose names are not text; the others are found by the usual means.
// `stopped`, when given, is asked before each entry: once it says yes, the
// listing ends with what it found so far.
QStringList NonTextFilesIn(const QString &folder, const std::function<bool()> &stopped = {});
