/*
 * Gathers the directoryChanged notices of one folder into single folderChanged signals, using a
 * single-shot timer restarted on each change and a clock started at the first change of a burst.
 */
#include "platform/folderwatch.h"
#include <QFileInfo>
#include <algorithm>

TFolderWatcher::TFolderWatcher(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TFolderWatcher::fire);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TFolderWatcher::changed);
}

void TFolderWatcher::setFolder(const QString &folder)
{
    // The watcher drops a folder that was removed, so setting the same folder again watches it
    // anew if it exists once more.
    if (!folder.isEmpty() && folder == m_folder) {
        if (m_watcher.directories().isEmpty() && QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
        return;
    }
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_timer.stop();
    m_firstChange.invalidate();
    m_folder = folder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
}

void TFolderWatcher::setDelays(int quietMs, int maxDelayMs)
{
    m_quietMs = qMax(0, quietMs);
    m_maxDelayMs = qMax(m_quietMs, maxDelayMs);
}

void TFolderWatcher::changed()
{
    if (!m_firstChange.isValid())
        m_firstChange.start();
    const qint64 left = m_maxDelayMs - m_firstChange.elapsed();
    // With 150 and 600: a change at 0 ms sets 150 ms, and a change at 500 ms sets only the 100 ms
    // left, so the signal comes at 600 ms.
    m_timer.start(int(std::clamp<qint64>(std::min<qint64>(m_quietMs, left), 0, m_maxDelayMs)));
}

void TFolderWatcher::fire()
{
    // The next change starts a new burst.
    m_firstChange.invalidate();
    // A folder that was removed and made again needs watching anew.
    if (!m_folder.isEmpty() && m_watcher.directories().isEmpty() && QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
    emit folderChanged(m_folder);
}
