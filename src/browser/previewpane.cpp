/*
 * Shows a single picture fitted inside the widget, with a shadow drawn behind it. LoadPicture
 * decodes on the thread pool. A generation counter, shared with Blank, decides whether a finished
 * decode is still wanted. paintEvent draws whatever m_image holds, with smooth or nearest scaling
 * chosen by the resample filter. A left click released inside the widget is signalled.
 */
#include "browser/previewpane.h"
#include "platform/picturedecode.h"
#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent>

TPreviewView::TPreviewView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageEnView1"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(40, 40);
}

TPreviewView::~TPreviewView() = default;

void TPreviewView::LoadPicture(const QString &path)
{
    m_path = path;
    m_image = QImage();
    // The image is cleared and the generation bumped before decoding starts. The pane paints empty
    // at once, and any older decode's result is dropped.
    ++m_generation;
    m_loading = true;
    update();
    const qreal dpr = devicePixelRatioF();
    // The decode target is in device pixels, at least 64 in each direction. For example, a 300×200
    // widget at ratio 2 asks for 600×400.
    const int w = std::max(64, int(width() * dpr));
    const int h = std::max(64, int(height() * dpr));
    // Only the last decode matters; an earlier one still running finishes
    // on its own and is ignored.
    auto *watcher = new QFutureWatcher<QImage>(this);
    const quint64 gen = m_generation;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, gen, path] {
        watcher->deleteLater();
        if (gen != m_generation)
            return;
        m_loading = false;
        m_image = watcher->result();
        update();
        // The flag is false when decoding produced a null image.
        emit loaded(path, !m_image.isNull());
    });
    watcher->setFuture(QtConcurrent::run([path, w, h] {
        QImage img = LoadPictureBitmap(path, w, h, 0xFFFFFF).bitmap;
        // Only images larger than the target are shrunk; smaller ones keep their size.
        if (!img.isNull() && (img.width() > w || img.height() > h))
            img = img.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return img;
    }));
}

void TPreviewView::Blank()
{
    // Bumping the generation makes a decode still running land nowhere.
    ++m_generation;
    m_loading = false;
    m_image = QImage();
    m_path.clear();
    update();
}

void TPreviewView::WaitForLoad()
{
    const auto watchers = findChildren<QFutureWatcher<QImage> *>();
    for (auto *w : watchers)
        w->waitForFinished();
    // Processing events runs the queued finished handlers, so m_image is set before this returns.
    QCoreApplication::processEvents();
}

void TPreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_image.isNull())
        return;
    const qreal dpr = devicePixelRatioF();
    QSizeF size = QSizeF(m_image.size()) / dpr;
    // The room leaves 8 pixels each side, and the picture is only ever shrunk to fit, never
    // enlarged. For example, a 600×400 image at ratio 2 is 300×200 logical.
    const QSizeF room(width() - 16, height() - 16);
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // Soft shadow below and to the right.
    for (int i = 4; i >= 1; --i) {
        p.fillRect(target.translated(i, i), QColor(0, 0, 0, 18 + 6 * (4 - i)));
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_filter != rfNearest);
    p.drawImage(target, m_image);
}

void TPreviewView::SetResampleFilter(TResampleFilter filter)
{
    m_filter = filter;
    update();
}

void TPreviewView::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the widget, after dragging off it, does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
