#pragma once
// Zip archives made for the tests with libarchive's writer, members of any
// kind and name (links, names that climb out) included.
#include <QByteArray>
#include <QList>
#include <QString>

namespace testutil {

struct TZipMember {
    enum Kind { File, Folder, Symlink } kind = File;
    QString name;
    QByteArray data;    // a file's content
    QString linkTarget; // a link's
};

// False when the archive could not be written.
bool WriteZip(const QString &path, const QList<TZipMember> &members);

// The bytes of a small picture file of the given format ("jpg", "png").
QByteArray PictureBytes(const char *format, int w = 24, int h = 16);

}  // namespace testutil
