#pragma once
// Tells when the contents of a folder change, from this program or another.
// Bursts of changes are gathered: a quiet spell of `quietMs` after the last
// change, or at the latest `maxDelayMs` after the first, gives one
// folderChanged, so a copy of a thousand files in costs a few re-reads of
// the folder, not a thousand.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class TFolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatcher(QObject *parent = nullptr);

    // Watches `folder` (and nothing else); an empty string stops watching.
    // Setting the folder already watched keeps its watch and any change
    // still being gathered.
    void setFolder(const QString &folder);
    // Counts as a change of the folder, gathered like any other.
    void noteChange() { changed(); }
    QString folder() const { return m_folder; }
    void setDelays(int quietMs, int maxDelayMs);

signals:
    // The folder's list of items changed, or the folder itself went away.
    void folderChanged(const QString &folder);

private:
    void changed();
    void fire();

    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QElapsedTimer m_firstChange;
    QString m_folder;
    int m_quietMs = 150;
    int m_maxDelayMs = 600;
};
