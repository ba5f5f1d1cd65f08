#pragma once
// The private store of local copies: pictures taken out of zip archives and
// downloaded from web addresses live here for a day.
//
// The folder is $XDG_CACHE_HOME/sheetcrafter/sources, readable by the user
// alone (0700). A copy's name is a hash of its key (the source's address,
// with the archive's size and time for an archive member) and the source's
// extension, so nothing of the source's own name ever becomes a path. A copy
// is written under a temporary name and renamed into place; a copy of 0
// bytes or one older than a day counts as missing.
#include <QDateTime>
#include <QString>

// The cache folder (created on first use). Tests point it elsewhere.
QString SourceCacheFolder();
void SetSourceCacheFolder(const QString &folder);
// Creates the folder with mode 0700 (and narrows an existing one); false
// with the reason when it cannot be had or is not the user's own folder.
bool EnsureSourceCacheFolder(QString *error = nullptr);

// Copies live this long.
constexpr qint64 kSourceCopyLifeSecs = 24 * 60 * 60;

// Where the copy for `key` goes; `extension` is the source's (".jpg"),
// reduced to a few lower-case letters and digits.
QString SourceCopyPath(const QString &key, const QString &extension);
// The copy for `key` when one exists that is not empty and not older than a
// day (by `now`); empty otherwise.
QString LookUpSourceCopy(const QString &key, const QString &extension,
                         const QDateTime &now = QDateTime::currentDateTime());
// Removes copies older than a day and unfinished temporary files; returns
// how many files went.
int PurgeSourceCache(const QDateTime &now = QDateTime::currentDateTime());
