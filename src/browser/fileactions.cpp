/*
 * Decides, without touching the window, the status text shown after a folder is read and the
 * action to take for an item, from its kind and from whether Enter or a double click started it.
 * ItemKindOf sorts an entry into a kind from its listing flags and extension; DoubleClickAction,
 * EnterAction and OpenFailedAction map that kind to a TItemAction for the caller to carry out.
 */
#include "browser/fileactions.h"
#include "engine/extensions.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TMainForm)
};

}  // namespace

QString FileCountStatus(int files, qint64 bytes, const QLocale &locale)
{
    // Zero or a negative count gives "No files" whatever `bytes` holds.
    if (files < 1)
        return Tr::tr("No files");
    QString s = QString::number(files) + QLatin1Char(' ') + (files == 1 ? Tr::tr("file") : Tr::tr("files"));
    if (bytes > 0) {
        // Megabytes with thousands separators and at most one decimal.
        const double mb = std::round(double(bytes) / 1048576.0 * 10.0) / 10.0;
        const bool whole = std::fmod(mb, 1.0) == 0.0;
        s += QStringLiteral(" (") + locale.toString(mb, 'f', whole ? 0 : 1) + QStringLiteral(" MB)  ");
    }
    return s;
}

QString ItemExtension(const QString &path)
{
    // Only the last dot of the file name counts: "a.tar.GZ" gives ".gz", "README" gives "", and
    // ".hidden" (dot at 0) gives ".hidden".
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

TItemKind ItemKindOf(const QString &path, bool isDir, bool isLink)
{
    const QString ext = ItemExtension(path);
    // Order matters: a link counts as Link only when it points to a folder, and folders are
    // decided before extensions, so a folder named "x.kvl" is a Folder; a link to a file falls
    // through to the file checks.
    if (isLink && isDir)
        return TItemKind::Link;
    if (isDir)
        return TItemKind::Folder;
    if (ext == QLatin1String(".kvl"))
        return TItemKind::Project;
    if (IsPictureFile(path))
        return TItemKind::Picture;
    return TItemKind::Other;
}

TItemAction DoubleClickAction(TItemKind kind, bool doubleClickViewer)
{
    switch (kind) {
    case TItemKind::Folder:
    case TItemKind::Link:
        return TItemAction::OpenFolder;
    case TItemKind::Project:
        return TItemAction::OpenProject;
    case TItemKind::Picture:
        return doubleClickViewer ? TItemAction::Viewer : TItemAction::DefaultProgram;
    case TItemKind::Other:
        return TItemAction::DefaultProgram;
    }
    // Reached only by an enum value outside the five kinds.
    return TItemAction::None;
}

TItemAction EnterAction(TItemKind kind)
{
    return kind == TItemKind::Folder || kind == TItemKind::Link ? TItemAction::OpenFolder : TItemAction::Viewer;
}

TItemAction OpenFailedAction(TItemKind kind)
{
    return kind == TItemKind::Picture ? TItemAction::Viewer : TItemAction::None;
}
