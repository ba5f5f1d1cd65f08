#pragma once
// Zip archives browsed like folders (libarchive).
//
// A path into an archive is the archive's path followed by the member's
// path: /home/anna/trip.zip/day1/img01.jpg. Only plain files and folders of
// an archive are offered: a member whose name is absolute or climbs out with
// "..", a link and a device are neither listed nor ever extracted. An archive
// whose members add up to more than kMaxArchiveExpansion times its own size
// (a zip bomb) is refused whole; a member larger than kMaxMemberBytes is not
// extracted.
//
// Everything here reads files: call it off the user-interface thread.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

constexpr qint64 kMaxMemberBytes = 512LL * 1024 * 1024;
constexpr int kMaxArchiveExpansion = 20;

// Whether `path` names a regular file with the extension ".zip" (any case).
bool IsZipArchiveFile(const QString &path);
// Cheap test on the text alone: whether some folder of `path` ends in ".zip".
bool MayBeInsideArchive(const QString &path);
// Splits a path at the archive it runs through: `archive` the zip file,
// `member` the rest ("" for the archive itself). False when no part of the
// path is a zip file.
bool SplitArchivePath(const QString &path, QString *archive, QString *member);
// Whether `path` is a zip archive or a folder inside one (a folder of the
// browser where files cannot be made, renamed or pasted).
bool IsArchiveFolder(const QString &path);

struct TArchiveEntry {
    QString name;  // within its folder of the archive
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;
};

// The entries directly in `folder` ("" for the archive's top) of `archive`,
// folders that only appear in members' paths included. False with a message
// when the archive cannot be read or is refused, or the folder is not in it.
bool ListArchiveFolder(const QString &archive, const QString &folder, QList<TArchiveEntry> &entries,
                       QString *error = nullptr);

// The paths (archive/member) of every file of the archive whose lower-case
// extension ("." included) is in `extensions`, sorted by path without regard
// to case: what a folder and its subfolders give the command line.
bool ScanArchive(const QString &archive, QStringList &paths, const QStringList &extensions,
                 QString *error = nullptr);

// Extracts `member` of `archive` into `target` (written under a temporary
// name and renamed into place). False with a message when the
// member is missing, unsafe, a link, too large, or the archive is refused.
bool ExtractArchiveMember(const QString &archive, const QString &member, const QString &target,
                          QString *error = nullptr);
