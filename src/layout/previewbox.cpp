#include "layout/previewbox.h"
#include "platform/decodepool.h"
#include <QContextMenuEvent>
#include <QHashFunctions>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QWheelEvent>
#include <cmath>

// ---------------------------------------------------------------------------
// TPreviewBox

TPreviewBox::TPreviewBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

qreal TPreviewBox::PixelRatio() const
{
    return devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
}

QPoint TPreviewBox::ToBitmap(const QPoint &p) const
{
    const qreal r = PixelRatio();
    return QPoint(int(std::floor(p.x() * r)), int(std::floor(p.y() * r)));
}

QRect TPreviewBox::FromBitmap(const QRect &b) const
{
    const qreal r = PixelRatio();
    const int l = int(std::floor(b.x() / r)), t = int(std::floor(b.y() / r));
    const int rr = int(std::ceil((b.x() + b.width()) / r)),
              bb = int(std::ceil((b.y() + b.height()) / r));
    return QRect(l, t, rr - l, bb - t);
}

void TPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    emit paint(p);
}

void TPreviewBox::mousePressEvent(QMouseEvent *e) { emit mousePressed(e); }
void TPreviewBox::mouseMoveEvent(QMouseEvent *e) { emit mouseMoved(e); }
void TPreviewBox::mouseReleaseEvent(QMouseEvent *e) { emit mouseReleased(e); }
void TPreviewBox::mouseDoubleClickEvent(QMouseEvent *e) { emit mouseDoubleClicked(e); }
void TPreviewBox::leaveEvent(QEvent *) { emit mouseLeft(); }
void TPreviewBox::wheelEvent(QWheelEvent *e) { emit wheelTurned(e); }
void TPreviewBox::keyPressEvent(QKeyEvent *e) { emit keyPressed(e); }
void TPreviewBox::contextMenuEvent(QContextMenuEvent *e) { emit contextMenuRequested(e); }

// ---------------------------------------------------------------------------
// TPreviewDecoder

size_t qHash(const TPreviewDecodeKey &k, size_t seed)
{
    return qHashMulti(seed, quintptr(k.rec), k.path, k.w, k.h, k.paper);
}

TPreviewDecoder::TPreviewDecoder(QObject *parent) : QObject(parent)
{
    m_shared->receiver = this;
}

TPreviewDecoder::~TPreviewDecoder()
{
    // Work still queued finds no receiver and ends without decoding; a
    // decode already running is waited for, as it runs our decode function.
    QMutexLocker l(&m_shared->lock);
    m_shared->receiver = nullptr;
    m_shared->wanted.clear();
    ++m_shared->generation;
    while (m_shared->running > 0)
        m_shared->changed.wait(&m_shared->lock);
}

void TPreviewDecoder::BeginPass()
{
    QMutexLocker l(&m_shared->lock);
    m_shared->wanted.clear();
}

TDecodedPicture TPreviewDecoder::Get(const TCellRequest &req)
{
    TPreviewDecodeKey key{req.rec, req.path, req.widthHint, req.heightHint, req.paperColor};
    if (!req.rec) {
        const auto it = m_logos.constFind(key);
        if (it != m_logos.constEnd())
            return *it;
    }
    if (m_failed.contains(key))
        return {};
    {
        QMutexLocker l(&m_shared->lock);
        // A picture has one cell on a page: a request for other sizes of the
        // same picture (a zoom changed since) is no longer wanted, and its
        // result is dropped if it arrives after all.
        if (req.rec)
            m_shared->wanted.removeIf(
                [&](const TPreviewDecodeKey &k) { return k.rec == req.rec && !(k == key); });
        m_shared->wanted.insert(key);
    }
    m_lastMissed = true;
    if (req.rec)
        m_placeholders.insert(req.rec);
    if (m_pending.contains(key))
        return {};
    Submit(key, req);
    return {};
}

void TPreviewDecoder::Submit(const TPreviewDecodeKey &key, const TCellRequest &req)
{
    m_pending.insert(key);
    std::shared_ptr<Shared> shared = m_shared;
    auto decode = decodeFunction;
    quint64 generation;
    {
        QMutexLocker l(&shared->lock);
        generation = shared->generation;
        ++shared->queued;
    }
    SharedDecodePool().start(
        [this, shared, decode, key, req, generation]() {
            bool wanted;
            {
                QMutexLocker l(&shared->lock);
                wanted = shared->receiver && shared->generation == generation &&
                         shared->wanted.contains(key);
                // While `running` counts this decode the decoder waits for
                // it before it goes, so its counters may be used.
                if (wanted) {
                    ++shared->running;
                    ++decodesStarted;
                } else if (shared->receiver) {
                    ++decodesSkipped;
                }
            }
            TDecodedPicture d;
            if (wanted)
                d = decode(req);
            QMutexLocker l(&shared->lock);
            if (wanted)
                --shared->running;
            --shared->queued;
            shared->changed.wakeAll();
            if (!shared->receiver)
                return;  // the decoder is gone
            // Posted while the lock keeps the decoder from going; a posted
            // call is dropped with its receiver.
            QMetaObject::invokeMethod(
                shared->receiver,
                [this, key, req, d, wanted, generation]() {
                    if (generation != m_shared->generation)
                        return;  // queued before a Reset
                    m_pending.remove(key);
                    if (wanted) {
                        Arrived(key, d);
                        return;
                    }
                    // Skipped as unwanted, but a later pass asked for it again
                    // while this was on its way back: decode it after all.
                    bool wantedNow;
                    {
                        QMutexLocker l(&m_shared->lock);
                        wantedNow = m_shared->wanted.contains(key);
                    }
                    if (wantedNow)
                        Submit(key, req);
                },
                Qt::QueuedConnection);
        },
        DecodePriorityInteractive);
}

void TPreviewDecoder::Arrived(const TPreviewDecodeKey &key, const TDecodedPicture &d)
{
    {
        QMutexLocker l(&m_shared->lock);
        if (!m_shared->wanted.contains(key))
            return;  // a page or layout the user has left
    }
    if (d.bitmap.isNull())
        m_failed.insert(key);
    if (!key.rec) {
        m_logos.clear();
        m_logos.insert(key, d);
        emit logoDecoded();
        return;
    }
    m_placeholders.remove(key.rec);
    emit decoded(key.rec, d.bitmap, d.reduction);
}

void TPreviewDecoder::WaitForIdle()
{
    QMutexLocker l(&m_shared->lock);
    while (m_shared->queued > 0)
        m_shared->changed.wait(&m_shared->lock);
}

void TPreviewDecoder::Reset()
{
    {
        QMutexLocker l(&m_shared->lock);
        m_shared->wanted.clear();
        ++m_shared->generation;
    }
    m_pending.clear();
    m_failed.clear();
    m_logos.clear();
    m_placeholders.clear();
}
