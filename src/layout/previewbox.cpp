#include "layout/previewbox.h"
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
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TPreviewDecoder::~TPreviewDecoder()
{
    {
        QMutexLocker l(&m_shared->lock);
        m_shared->wanted.clear();
    }
    m_pool.clear();
    m_pool.waitForDone();
}

void TPreviewDecoder::BeginPass()
{
    QMutexLocker l(&m_shared->lock);
    m_shared->wanted.clear();
}

TDecodedPicture TPreviewDecoder::Get(const TCellRequest &req)
{
    m_lastMissed = false;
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
    m_pool.start([this, shared, decode, key, req]() {
        bool wanted;
        {
            QMutexLocker l(&shared->lock);
            wanted = shared->wanted.contains(key);
        }
        TDecodedPicture d;
        if (wanted) {
            ++decodesStarted;
            d = decode(req);
        } else {
            ++decodesSkipped;
        }
        // The decoder waits for its workers before it goes, so `this` is
        // alive here; the queued call is dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, key, req, d, wanted]() {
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
    });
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
    m_pool.waitForDone();
}

void TPreviewDecoder::Reset()
{
    BeginPass();
    m_pool.clear();
    m_pending.clear();
    m_failed.clear();
    m_logos.clear();
    m_placeholders.clear();
}
