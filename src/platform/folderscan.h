#pragma once
// Reading folders off the user-interface thread.
//
// A folder on a network mount that has gone away can block a directory read
// for minutes. Every read here runs on a thread of its own; the result comes
// back to the scanner's thread by a queued signal carrying the number of the
// request. A newer request of the same scanner makes older results stale:
// they are dropped without being reported, so the window only ever sees the
// answer to the question it asked last.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

struct TFolderEntry {
    QString name;  // name within the folder
    bool isDir = false;
    bool isLink = false;    // a symbolic link (to a file or a folder)
    bool isHidden = false;  // name begins with '.'
    // A zip archive, listed as a folder that can be entered; `size` is the
    // archive's.
    bool isArchive = false;
    qint64 size = 0;        // bytes; 0 for folders
    QDateTime modified;
};

// A mounted volume worth offering as a root of the folder tree (removable
// media, other disks, network shares), not the system's own pseudo file
// systems.
struct TVolumeEntry {
    QString rootPath;
    QString displayName;
};

enum TScanFlag {
    sfFoldersOnly = 1,  // leave files out (the folder tree)
};

class TFolderScanner : public QObject {
    Q_OBJECT
public:
    explicit TFolderScanner(QObject *parent = nullptr);
    ~TFolderScanner() override;

    // Starts reading `folder`. Returns the request's number; results of all
    // earlier requests of this scanner are dropped from now on.
    quint64 scan(const QString &folder, int flags = 0);
    // Asks whether `folder` exists and is a folder (folderChecked).
    quint64 checkFolder(const QString &folder);
    // Lists the mounted volumes (volumesListed).
    quint64 listVolumes();
    // Drops whatever is still running.
    void cancel();
    quint64 generation() const { return m_generation; }

    // Entries sorted the way a file manager shows them: folders first, then
    // by name, numbers in names compared by value ("img2" before "img10").
    static void SortEntries(QList<TFolderEntry> &entries);
    // Compares names as a file manager orders them: letter case ignored,
    // runs of digits by their value. Names equal that way compare by code
    // point, so the order is total.
    static int NaturalCompare(const QString &a, const QString &b);
    // Reads a folder on the calling thread; what scan() runs in the
    // background. False when the folder cannot be read (why, when the reason
    // is worth telling: an archive that is damaged or refused). A zip file
    // is a folder: its entries are listed from the archive.
    static bool ReadFolder(const QString &folder, int flags, QList<TFolderEntry> &entries,
                           QString *error = nullptr);
    // Whether `folder` can be entered: a folder, a zip archive or a folder
    // inside one.
    static bool IsBrowsableFolder(const QString &folder);
    static QList<TVolumeEntry> ReadVolumes();

signals:
    // `ok` false: the folder does not exist or cannot be read; `error` says
    // why when there is more to say than that.
    void folderScanned(quint64 generation, const QString &folder, const QList<TFolderEntry> &entries,
                       bool ok, const QString &error = QString());
    void folderChecked(quint64 generation, const QString &folder, bool exists);
    void volumesListed(quint64 generation, const QList<TVolumeEntry> &volumes);

private:
    struct Relay;
    std::shared_ptr<Relay> m_relay;
    quint64 m_generation = 0;
};

Q_DECLARE_METATYPE(TFolderEntry)
Q_DECLARE_METATYPE(TVolumeEntry)
