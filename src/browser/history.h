#pragma once
// The browse history of the file list: Back and Next over the folders shown,
// at most 15 of them, newest last, as a drop-down lists them.
#include <QString>
#include <QStringList>

class TBrowseHistory {
public:
    static constexpr int kLevels = 15;

    // A folder was entered by any means but Back, Next or a history entry:
    // it becomes the newest entry and the entries after the current one go.
    // Entering the current folder again changes nothing.
    void Visit(const QString &folder);

    bool CanBack() const { return m_current > 0; }
    bool CanNext() const { return m_current >= 0 && m_current + 1 < m_entries.size(); }
    // The folder to go to; the history moves there. Empty when there is none.
    QString Back();
    QString Next();
    // Moves to entry `index` (as the drop-down lists them); empty when out of range.
    QString GoTo(int index);

    QStringList Entries() const { return m_entries; }
    int CurrentIndex() const { return m_current; }
    QString Current() const { return m_current >= 0 ? m_entries.at(m_current) : QString(); }
    // "Clear": only the folder shown is kept.
    void Clear();

private:
    QStringList m_entries;
    int m_current = -1;
};

// The folder above `folder` (without a trailing '/', "/" for a top-level
// folder); empty for the root itself.
QString ParentFolder(const QString &folder);
