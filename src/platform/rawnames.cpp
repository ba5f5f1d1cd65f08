/*
 * Keeps one process-wide table of symbolic links, made in a temporary folder, that give Qt a text
 * path to files whose byte names are not text. UsablePath makes and records a link on demand.
 * NativePath and WithNativeNames use the table to turn link paths back into the original bytes.
 * NonTextFilesIn lists a folder by bytes and returns links for the entries Qt would miss. One
 * mutex guards the folder, counter and table.
 */
#include "platform/rawnames.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex linkMutex;
std::unique_ptr<QTemporaryDir> linkFolder;  // removed with its links at exit
// Numbers each link's own subfolder and only grows, so subfolder names do not repeat within a run.
int linkCount = 0;
QHash<QString, QByteArray> nativeOf;  // link made here -> the absolute path it stands for

}  // namespace

bool IsTextName(const QByteArray &name)
{
    // A name counts as text when decoding and re-encoding gives back exactly the same bytes.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString UsablePath(const QByteArray &path)
{
    if (IsTextName(path))
        return QFile::decodeName(path);
    QMutexLocker lock(&linkMutex);
    // The folder is made on first need; if it cannot be made, the call returns empty and the next
    // call tries again.
    if (!linkFolder) {
        linkFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sheetcrafter-names-XXXXXX"));
        if (!linkFolder->isValid()) {
            linkFolder.reset();
            return QString();
        }
    }
    // One folder per link keeps the file's own name (the bytes that are not
    // text shown as replacement characters) and its extension.
    const QString dir = linkFolder->filePath(QString::number(++linkCount));
    if (!QDir().mkdir(dir))
        return QString();
    // With no slash lastIndexOf gives -1, so the whole path becomes the name.
    const int slash = path.lastIndexOf('/');
    QString name = QFile::decodeName(path.mid(slash + 1));
    // A path ending in a slash has no name part, so the link is called "file".
    if (name.isEmpty())
        name = QStringLiteral("file");
    const QString link = dir + QLatin1Char('/') + name;
    QByteArray target = path;
    // A relative target is made absolute now, since a link resolves relative targets from its own
    // folder.
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    // On failure the numbered subfolder is left behind, empty, and no link is recorded.
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString();
    nativeOf.insert(link, target);
    return link;
}

QByteArray NativePath(const QString &path)
{
    {
        QMutexLocker lock(&linkMutex);
        const auto it = nativeOf.constFind(path);
        // Only exact link paths are found; any other path is just encoded.
        if (it != nativeOf.constEnd())
            return *it;
    }
    return QFile::encodeName(path);
}

QByteArray WithNativeNames(const QString &text)
{
    QByteArray out = text.toLocal8Bit();
    QMutexLocker lock(&linkMutex);
    if (nativeOf.isEmpty())
        return out;
    // Longest first, so that no link is mistaken for the start of another.
    QStringList links = nativeOf.keys();
    std::sort(links.begin(), links.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &link : links)
        out.replace(link.toLocal8Bit(), nativeOf.value(link));
    return out;
}

QStringList NonTextFilesIn(const QString &folder, const std::function<bool()> &stopped)
{
    QStringList files;
    const QByteArray dirPath = QFile::encodeName(folder);
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return files;
    // stopped is asked before every entry, including those then skipped.
    while (const dirent *e = ::readdir(dir)) {
        if (stopped && stopped())
            break;
        const QByteArray name(e->d_name);
        if (IsTextName(name))
            continue;
        const QByteArray path = dirPath + '/' + name;
        struct stat st {};
        // stat follows links, so links to regular files are listed, while folders and broken links
        // are skipped.
        if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString usable = UsablePath(path);
        if (!usable.isEmpty())
            files << usable;
    }
    ::closedir(dir);
    return files;
}
