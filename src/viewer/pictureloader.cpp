/*
 * Runs picture decodes on the shared pool with at most one decode in flight per loader. Load bumps
 * a generation counter and stores its request as the single waiting one. startNext hands that
 * request to the pool. The pool thread posts its result back through a queued call to finished,
 * which delivers it only if its generation is current and nothing waits; otherwise finished starts
 * the waiting request. The shared TLoaderLife block lets a pool thread that outlives the loader
 * find, under its mutex, that there is no one left to post to.
 */
#include "viewer/pictureloader.h"
#include "platform/decodepool.h"
#include "platform/picturedecode.h"
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

struct TLoaderLife {
    QMutex lock;
    TPictureLoader *loader = nullptr;
};

TPictureLoader::TPictureLoader(QObject *parent) : QObject(parent), m_life(std::make_shared<TLoaderLife>())
{
    qRegisterMetaType<TViewerPicture>();
    m_life->loader = this;
}

TPictureLoader::~TPictureLoader()
{
    QMutexLocker l(&m_life->lock);
    // Cleared under the same lock the pool thread holds while posting, so a post either happens
    // before this or sees null and drops the result.
    m_life->loader = nullptr;
}

TViewerPicture TPictureLoader::Decode(const QString &file, QSize target)
{
    TViewerPicture pic;
    pic.file = file;
    pic.target = target;
    const TDecodedPicture d = LoadPictureBitmap(file, target.isEmpty() ? 0 : target.width(),
                                                target.isEmpty() ? 0 : target.height(), 0x000000,
                                                !target.isEmpty());
    pic.image = d.bitmap;
    // A failed decode always reports reduction 1, whatever the decoder returned.
    pic.reduction = d.bitmap.isNull() ? 1 : d.reduction;
    pic.error = d.error;
    return pic;
}

void TPictureLoader::Load(const QString &file, QSize target)
{
    ++m_generation;
    m_wanted = file;
    m_nextFile = file;
    m_nextTarget = target;
    m_hasNext = true;
    if (!m_running)
        startNext();
}

void TPictureLoader::Cancel()
{
    ++m_generation;
    m_hasNext = false;
    m_wanted.clear();
}

void TPictureLoader::startNext()
{
    if (!m_hasNext)
        return;
    m_hasNext = false;
    m_running = true;
    const quint64 gen = m_generation;
    const QString file = m_nextFile;
    const QSize target = m_nextTarget;
    // The lambda holds its own reference, so the block outlives the loader while a decode runs.
    std::shared_ptr<TLoaderLife> life = m_life;
    SharedDecodePool().start(
        [life, gen, file, target] {
            TViewerPicture pic = Decode(file, target);
            QMutexLocker l(&life->lock);
            if (!life->loader)
                return;
            QMetaObject::invokeMethod(
                life->loader, [loader = life->loader, gen, pic = std::move(pic)] { loader->finished(gen, pic); },
                Qt::QueuedConnection);
        },
        DecodePriorityInteractive);
}

void TPictureLoader::finished(quint64 generation, const TViewerPicture &picture)
{
    m_running = false;
    // Load A, then Load B while A runs: A's result arrives with an old generation and B waiting,
    // so it is dropped and B starts.
    if (generation == m_generation && !m_hasNext) {
        m_wanted.clear();
        emit loaded(picture);
        return;
    }
    startNext();
}
