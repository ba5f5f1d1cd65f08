#pragma once
// Pictures that are not plain local files: members of zip archives
// (/home/anna/trip.zip/img01.jpg) and web addresses (http://, https://).
// They are used through local copies in the private source cache
// (platform/sourcecache.h), made once and reused for a day.
//
// Extracting and downloading block the calling thread: they happen only on
// workers and in the command line. On the thread marked as the window
// thread, resolution only looks the cache up; a copy that is not there yet
// counts as missing for that call.
#include <QString>

class QThread;

enum TSourceKind {
    srcLocal,          // a path on this machine, used as it is
    srcArchiveMember,  // a file inside a zip archive
    srcWeb,            // http:// or https://
    srcFtp,            // ftp://: not supported
    srcOtherScheme,    // any other "scheme://" address
};

// Looks at the text first; a path is stat()ed only when some folder of it
// ends in ".zip".
TSourceKind SourceKindOf(const QString &path);
// Whether the path is used through a local copy (or cannot be used at all).
bool NeedsLocalCopy(const QString &path);

// Returns the path of a local file that holds the picture named by `path`:
// `path` itself for a local path (whether it exists or not), the cached copy
// for an archive member or a web address. Empty when no copy can be had,
// with the reason in `error` when given.
QString ResolvePathToLocalFile(const QString &path, QString *error = nullptr);

// The window thread (see above); null: none.
void SetUserInterfaceThread(QThread *thread);
bool OnUserInterfaceThread();

// Web downloads: at most this long as a whole.
constexpr int kWebSourceTimeoutMs = 60000;
