#pragma once
// Loads pictures for the viewer on the shared decode pool. One decode runs
// at a time per loader; a request made while one runs waits for it and
// replaces any other waiting request, so stepping quickly through a folder
// never piles up decodes or their memory. The user-interface thread never
// waits: results arrive through `loaded`; a result that a newer request has
// made stale is dropped.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

struct TViewerPicture {
    QString file;
    QImage image;       // upright (orientation tag applied); null when unreadable
    int reduction = 1;  // JPEG reduction used: 1, 2, 4 or 8
    QSize target;       // the size asked for; empty: full resolution
    QString error;
};

class TPictureLoader : public QObject {
    Q_OBJECT
public:
    explicit TPictureLoader(QObject *parent = nullptr);
    ~TPictureLoader() override;

    // Starts loading `file`; with a `target`, a JPEG is decoded at the
    // largest reduction that still covers it.
    void Load(const QString &file, QSize target);
    // Forgets what is running or waiting: its result will be dropped.
    void Cancel();
    // A request is running or waiting.
    bool IsLoading() const { return !m_wanted.isEmpty(); }
    // The file asked for last (empty after Cancel or delivery).
    QString Wanted() const { return m_wanted; }

    // The decode itself (runs on a pool thread).
    static TViewerPicture Decode(const QString &file, QSize target);

signals:
    void loaded(const TViewerPicture &picture);

private:
    void startNext();
    void finished(quint64 generation, const TViewerPicture &picture);

    quint64 m_generation = 0;
    bool m_running = false;
    bool m_hasNext = false;
    QString m_nextFile;
    QSize m_nextTarget;
    QString m_wanted;
    // Shared with the pool thread: false once the loader is gone.
    std::shared_ptr<struct TLoaderLife> m_life;
};
