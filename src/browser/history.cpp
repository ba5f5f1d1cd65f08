/*
 * Keeps a capped back/forward list of visited folders and the current position in it, and works
 * out the parent folder of a path.
 */
#include "browser/history.h"
#include <QDir>

void TBrowseHistory::Visit(const QString &folder)
{
    if (folder.isEmpty() || Current() == folder)
        return;
    // A visit after going back discards the forward entries, as a browser does.
    while (m_entries.size() > m_current + 1)
        m_entries.removeLast();
    m_entries.append(folder);
    // When there are more than 15 entries, the oldest are dropped. With 15 entries and the current
    // one at the end, a visit appends a 16th, drops the first and leaves the current index at 14.
    while (m_entries.size() > kLevels)
        m_entries.removeFirst();
    m_current = int(m_entries.size()) - 1;
}

QString TBrowseHistory::Back()
{
    if (!CanBack())
        return QString();
    return m_entries.at(--m_current);
}

QString TBrowseHistory::Next()
{
    if (!CanNext())
        return QString();
    return m_entries.at(++m_current);
}

QString TBrowseHistory::GoTo(int index)
{
    if (index < 0 || index >= m_entries.size())
        return QString();
    m_current = index;
    return m_entries.at(index);
}

// Visit puts the shown folder back as the single entry, at index 0.
void TBrowseHistory::Clear()
{
    const QString current = Current();
    m_entries.clear();
    m_current = -1;
    if (!current.isEmpty())
        Visit(current);
}

QString ParentFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return QString();
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // A folder directly under the root, such as "/a", gives "/". A relative path without a slash
    // gives empty. A trailing slash is removed by cleanPath first, so "/a/b/" gives "/a".
    return slash == 0 ? QStringLiteral("/") : clean.left(slash);
}
