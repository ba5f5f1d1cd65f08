#include "layout/browserlink.h"
#include "engine/appstate.h"
#include <QFileInfo>

QString TPlainBrowserLink::BrowserFolder() const
{
    return m_app.browserFolder.isEmpty() ? m_app.currentdir : m_app.browserFolder;
}

bool TPlainBrowserLink::IsPathInFileList(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::function<bool(const QString &)> TPlainBrowserLink::FileListQuery() const
{
    // The file system answers, and may be asked from any thread.
    return [](const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); };
}

bool TPlainBrowserLink::ShowProjectFolder(const QString &folder)
{
    if (!folder.isEmpty())
        m_app.browserFolder = folder;
    return !folder.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

void TPlainBrowserLink::SetFileMark(const QString &sourcePath, bool marked)
{
    // Removing every copy first leaves the path in the list exactly once when marked and not at
    // all when cleared.
    m_app.checkmarkfilelist.removeAll(sourcePath);
    if (marked)
        m_app.checkmarkfilelist.append(sourcePath);
}
