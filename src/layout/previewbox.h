#pragma once
// The preview's paint box and the decoder that feeds it.
//
// TPreviewBox shows the page bitmap the layout window renders; it has no
// layout logic. Its paint, mouse, wheel and key events are handed to the
// window as signals (direct connections), so cell editing can be built on
// top without touching the box.
//
// TPreviewDecoder is the preview's picture source for the page renderer: a
// picture that is not ready is queued for decoding on the process's decode
// pool (shared with exports, and within the one decode memory budget) and
// the renderer gets nothing for now; the result comes back to the user
// interface thread through a queued signal. Each full page pass states
// afresh which pictures it wants, so work for a page the user has left is
// skipped before it starts and its results are dropped.
#include "engine/pagerender.h"
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>
#include <QMutex>
#include <QWaitCondition>
#include <QObject>
#include <QSet>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class TPreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewBox(QWidget *parent = nullptr);

    // Device pixels per preview pixel of this widget's screen.
    qreal PixelRatio() const;
    // A point of the widget in the page bitmap's pixels.
    QPoint ToBitmap(const QPoint &widgetPos) const;
    // A rectangle of the page bitmap in widget coordinates (for update()).
    QRect FromBitmap(const QRect &bitmapRect) const;

signals:
    // Emitted from paintEvent; the slot paints the whole box with `p`.
    void paint(QPainter &p);
    void mousePressed(QMouseEvent *e);
    void mouseMoved(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void mouseDoubleClicked(QMouseEvent *e);
    void mouseLeft();
    void wheelTurned(QWheelEvent *e);
    void keyPressed(QKeyEvent *e);
    void contextMenuRequested(QContextMenuEvent *e);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
};

// Identifies one decode: the record (null for the logo), the file, the size
// hints and the paper colour alpha is flattened onto.
struct TPreviewDecodeKey {
    const TPictureRec *rec = nullptr;
    QString path;
    int w = 0, h = 0;
    TColor paper = 0;
    bool operator==(const TPreviewDecodeKey &) const = default;
};
size_t qHash(const TPreviewDecodeKey &k, size_t seed = 0);

class TPreviewDecoder : public QObject, public TPictureSource {
    Q_OBJECT
public:
    explicit TPreviewDecoder(QObject *parent = nullptr);
    ~TPreviewDecoder() override;

    // Starts a page pass: nothing asked for before is wanted any more until
    // the new pass asks for it again.
    void BeginPass();
    // Ready pictures are returned; anything else is queued (once) and an
    // empty picture returned. Cell records asked for that way are remembered
    // as placeholders until their picture arrives. The latest request for a
    // record replaces its earlier ones of the same pass.
    TDecodedPicture Get(const TCellRequest &req) override;
    // Whether a Get has had to queue its request (or is still waiting)
    // since this was last asked; asking clears it, so a cell drawn from the
    // cell cache without a Get is not taken for a miss of an earlier one.
    bool TakeMiss() { return std::exchange(m_lastMissed, false); }

    // Records whose cells were drawn without their picture during the
    // current pass and whose picture has not arrived yet.
    const QSet<const TPictureRec *> &Placeholders() const { return m_placeholders; }
    void ClearPlaceholders() { m_placeholders.clear(); }
    // Requests whose decode failed, and the logos held: a page composed
    // away from this thread answers from copies of them.
    QSet<TPreviewDecodeKey> FailedKeys() const { return m_failed; }
    QHash<TPreviewDecodeKey, TDecodedPicture> Logos() const { return m_logos; }

    // Decodes queued or running.
    int Pending() const { return int(m_pending.size()); }
    // Waits until no work is queued or running (tests, shutting down).
    void WaitForIdle();
    // Forgets everything: pending work is dropped, failures may be tried again.
    void Reset();

    // The function that decodes on the workers; tests replace it to record
    // the thread or to hold a decode back.
    std::function<TDecodedPicture(const TCellRequest &)> decodeFunction = DecodeCellRequest;

    // Counters for tests and benchmarks.
    std::atomic<int> decodesStarted{0};
    std::atomic<int> decodesSkipped{0};

signals:
    // A picture of the current pass is ready (queued to the user interface
    // thread). `rec` is only an identity: it may be compared, never used
    // before it is found in the picture list or the cell cache.
    void decoded(const TPictureRec *rec, const QImage &bitmap, int reduction);
    // The logo of the current pass is ready; the page must be drawn again.
    void logoDecoded();

private:
    void Arrived(const TPreviewDecodeKey &key, const TDecodedPicture &d);
    void Submit(const TPreviewDecodeKey &key, const TCellRequest &req);

    // What the decoder and its queued work share. The work may outlive the
    // decoder (it sits in a pool the decoder does not own): `receiver` is
    // cleared when the decoder goes, and each piece of work carries the
    // generation it was queued in, so that work queued before a Reset never
    // decodes for a later pass.
    struct Shared {
        QMutex lock;
        QWaitCondition changed;
        QSet<TPreviewDecodeKey> wanted;
        quint64 generation = 0;
        QObject *receiver = nullptr;
        int queued = 0;   // submitted and not finished
        int running = 0;  // inside the decode function
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QSet<TPreviewDecodeKey> m_pending;
    QSet<TPreviewDecodeKey> m_failed;
    QHash<TPreviewDecodeKey, TDecodedPicture> m_logos;
    QSet<const TPictureRec *> m_placeholders;
    bool m_lastMissed = false;
};
