#include "platform/trash.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>

namespace {

bool lexists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Trash)
};

// The convention stores the original path escaped as in URLs; some Qt
// versions write it as it is, which file managers then misread for names
// holding "%". Such a line is rewritten (under a temporary name).
void escapeInfoPath(const QString &infoFile, const QString &original)
{
    QFile in(infoFile);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    const QByteArray escaped = "Path=" + QUrl::toPercentEncoding(original, "/");
    bool changed = false;
    for (QByteArray &line : lines) {
        if (line.startsWith("Path=") && line != escaped) {
            line = escaped;
            changed = true;
        }
    }
    if (!changed)
        return;
    QSaveFile out(infoFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(lines.join('\n'));
        out.commit();
    }
}

}  // namespace

bool MoveToTrash(const QString &path, QString *trashedPath, QString *error)
{
    const QString abs = QFileInfo(path).absoluteFilePath();
    if (!lexists(abs)) {
        if (error)
            *error = Tr::tr("\"%1\" does not exist.").arg(path);
        return false;
    }
    // Without the user's data folder Qt puts the item into a trash at the
    // top of the home volume instead of the user's own; make it first.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && !QDir().mkpath(data)) {
        if (error)
            *error = Tr::tr("Could not create the folder \"%1\".").arg(data);
        return false;
    }
    QFile file(abs);
    if (!file.moveToTrash()) {
        if (error) {
            const QString why = file.errorString();
            *error = Tr::tr("Could not move \"%1\" to the trash: %2").arg(path, why.isEmpty() ? Tr::tr("no trash can hold it") : why);
        }
        return false;
    }
    const QString inTrash = file.fileName();
    // Check what happened: the item must have left its place, arrived in
    // the trash and be described there.
    const QFileInfo moved(inTrash);
    const QString info = moved.absoluteDir().absoluteFilePath(QStringLiteral("../info/") + moved.fileName()
                                                             + QStringLiteral(".trashinfo"));
    if (inTrash.isEmpty() || lexists(abs) || !lexists(inTrash) || !QFileInfo::exists(QDir::cleanPath(info))) {
        if (error)
            *error = Tr::tr("Moving \"%1\" to the trash could not be confirmed.").arg(path);
        return false;
    }
    escapeInfoPath(QDir::cleanPath(info), abs);
    if (trashedPath)
        *trashedPath = inTrash;
    return true;
}
