/*
 * Writes file lists to the clipboard and reads them back in several formats at once.
 * NewFileMimeData fills every format from one path list. FilesFromMimeData reads the GNOME list
 * first and falls back to the URI list with KDE's cut mark. The system-clipboard helpers wrap
 * these two around QGuiApplication's clipboard.
 */
#include "platform/fileclipboard.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

const char *const kGnomeFiles = "x-special/gnome-copied-files";
const char *const kKdeCut = "application/x-kde-cutselection";

QStringList localPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &u : urls)
        if (u.isLocalFile() && !u.toLocalFile().isEmpty())
            paths << u.toLocalFile();
    return paths;
}

}  // namespace

QMimeData *NewFileMimeData(const QStringList &paths, bool cut)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = cut ? QByteArray("cut") : QByteArray("copy");
    for (const QString &p : paths) {
        const QUrl u = QUrl::fromLocalFile(p);
        urls << u;
        gnome += '\n' + u.toEncoded();
    }
    data->setUrls(urls);  // text/uri-list
    data->setData(QString::fromLatin1(kGnomeFiles), gnome);
    data->setData(QString::fromLatin1(kKdeCut), cut ? QByteArray("1") : QByteArray("0"));
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

TClipboardFiles FilesFromMimeData(const QMimeData *data)
{
    TClipboardFiles files;
    if (!data)
        return files;
    const QString gnomeType = QString::fromLatin1(kGnomeFiles);
    if (data->hasFormat(gnomeType)) {
        const QList<QByteArray> lines = data->data(gnomeType).split('\n');
        if (!lines.isEmpty()) {
            const QByteArray verb = lines.first().trimmed();
            QList<QUrl> urls;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                if (!line.isEmpty())
                    urls << QUrl::fromEncoded(line);
            }
            // An unknown verb, or a GNOME list with no local file in it, falls through to
            // text/uri-list rather than giving an empty result.
            if (verb == "cut" || verb == "copy") {
                files.cut = verb == "cut";
                files.paths = localPaths(urls);
                if (!files.paths.isEmpty())
                    return files;
            }
        }
    }
    if (data->hasUrls()) {
        files.paths = localPaths(data->urls());
        // Only the KDE mark sets cut. Data without the mark counts as a copy, even if the GNOME
        // list said "cut" but held no local file.
        files.cut = data->data(QString::fromLatin1(kKdeCut)).trimmed() == "1";
    }
    return files;
}

void PutFilesOnClipboard(const QStringList &paths, bool cut)
{
    QGuiApplication::clipboard()->setMimeData(NewFileMimeData(paths, cut));
}

TClipboardFiles FilesOnClipboard()
{
    return FilesFromMimeData(QGuiApplication::clipboard()->mimeData());
}

bool ClipboardHoldsFiles()
{
    return !FilesOnClipboard().isEmpty();
}

void ClearFilesFromClipboard()
{
    // Clears only when the clipboard holds files, so text or pictures another program put there
    // are kept.
    if (ClipboardHoldsFiles())
        QGuiApplication::clipboard()->clear();
}
