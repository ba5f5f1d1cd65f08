/*
 * Collects the files a layout reads and refuses any output that is one of them on disk.
 * CheckOutputsAreNotInputs indexes the outputs by stat identity, then looks up each input in that
 * index.
 */
#include "output/outputidentity.h"
#include "engine/appstate.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Two paths name the same file exactly when both fields match, however the paths are spelled.
struct TFileId {
    quint64 dev = 0;
    quint64 ino = 0;
    bool operator==(const TFileId &o) const { return dev == o.dev && ino == o.ino; }
};

size_t qHash(const TFileId &id, size_t seed = 0)
{
    return ::qHash(id.dev, seed) ^ ::qHash(id.ino, seed);
}

// Identity of the file `path` ends at; false when there is none.
bool FileIdentity(const QString &path, TFileId &id)
{
    // An empty path counts as no file rather than being passed to stat.
    if (path.isEmpty())
        return false;
    struct stat st {};
    // stat follows symbolic links to the file itself.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id.dev = quint64(st.st_dev);
    id.ino = quint64(st.st_ino);
    return true;
}

}  // namespace

QStringList LayoutInputFiles(const TAppState &app)
{
    QStringList files;
    for (int i = 0; i < app.pictures.Count(); ++i) {
        const auto rec = app.pictures.Items(i);
        // Null records and blank cells add no file.
        if (rec && !rec->isBlank())
            files << rec->filename;
    }
    if (!app.settings.ImageFilename.isEmpty())
        files << app.settings.ImageFilename;
    return files;
}

bool CheckOutputsAreNotInputs(const QStringList &outputs, const QStringList &inputs,
                              QString *error, const QString &role)
{
    QHash<TFileId, QString> outIds;
    for (const QString &out : outputs) {
        TFileId id;
        // When several outputs are the same file, the first name is kept, so the error names the
        // earliest one.
        if (FileIdentity(out, id) && !outIds.contains(id))
            outIds.insert(id, out);
    }
    // If no output exists yet, no input needs to be checked with stat.
    if (outIds.isEmpty())
        return true;
    for (const QString &in : inputs) {
        TFileId id;
        // An input that cannot be found on disk cannot clash with anything.
        if (!FileIdentity(in, id))
            continue;
        const auto it = outIds.constFind(id);
        if (it == outIds.constEnd())
            continue;
        if (error)
            *error = QStringLiteral("%1 would replace %2, %3; choose another output name")
                         .arg(QDir::toNativeSeparators(it.value()), QDir::toNativeSeparators(in),
                              role.isEmpty() ? QStringLiteral("one of the pictures of the layout") : role);
        // Only the first clash in input order is reported.
        return false;
    }
    return true;
}
