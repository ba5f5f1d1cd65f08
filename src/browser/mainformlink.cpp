/*
 * Adapts the main window to what the layout window asks of the browser. Queries about geometry,
 * the folder shown and the listed paths are answered from the form and its file list model. Marks
 * are written both into the form's list of marked files and into the model's items.
 * ShowProjectFolder sends the browser to a folder, then blocks in a local event loop until the
 * form reports the folder entered or failed, or a timer runs out. The form is held by reference,
 * so the link must not outlive it.
 */
#include "browser/mainformlink.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/marks.h"
#include "engine/appstate.h"
#include <QEventLoop>
#include <QSet>
#include <QTimer>

bool TMainFormLink::BrowserMaximized() const
{
    return m_form.isMaximized();
}

QRect TMainFormLink::BrowserGeometry() const
{
    // A hidden window gives an empty rect, so callers can tell that no placement is known.
    return m_form.isVisible() ? m_form.frameGeometry() : QRect();
}

QString TMainFormLink::BrowserFolder() const
{
    return m_form.Model()->Folder();
}

bool TMainFormLink::IsPathInFileList(const QString &path) const
{
    return m_form.IsPathInFileList(path);
}

std::function<bool(const QString &)> TMainFormLink::FileListQuery() const
{
    // The paths are copied into a set that the lambda captures by value. The returned query
    // therefore keeps answering for the listing as it was, even after the model is refilled. For
    // example, with three files listed, it returns true only for those three exact strings.
    const TFileListModel &m = *m_form.Model();
    QSet<QString> paths;
    paths.reserve(m.Count());
    for (int i = 0; i < m.Count(); ++i)
        paths.insert(m.PathAt(i));
    return [paths](const QString &path) { return paths.contains(path); };
}

bool TMainFormLink::ShowProjectFolder(const QString &folder)
{
    const QString shown = m_form.Model()->Folder();
    // An empty folder, or the folder already shown, skips the wait. The result then depends only
    // on the folder already shown.
    if (!folder.isEmpty() && folder != shown) {
        m_form.Model()->SetAllMarked(false);
        // The project's pictures are read against the folder's items, so the
        // listing has to be there first. The loop keeps the windows painting
        // while a slow folder is read.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_form, &TMainForm::folderEntered, &loop, &QEventLoop::quit);
        QObject::connect(&m_form, &TMainForm::folderFailed, &loop, &QEventLoop::quit);
        m_form.BrowseTo(folder);
        timeout.start(timeoutMs);
        // Input events are held back while the loop waits. Painting and timers still run, so no
        // second browse can start before this one ends.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // This looks at whatever folder the model holds now, whether the browse worked, failed or
    // timed out. A name ending in ".zip" in any letter case gives false, for example "Trip.ZIP".
    return !m_form.Model()->Folder().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

void TMainFormLink::ProjectMarksChanged(const TAppState &app)
{
    m_form.ApplyMarksFromList(app.MultiFolderMode);
}

void TMainFormLink::SetFileMark(const QString &sourcePath, bool marked)
{
    ::SingleFileToFromCheckmarkList(m_form.checkmarkfilelist(), sourcePath, marked);
    // The path's mark is set in the model's item too, not only in the stored list, so the folder
    // shown reflects it.
    TFileListModel *m = m_form.Model();
    m->SetMarked(m->IndexOfPath(sourcePath), marked);
}
