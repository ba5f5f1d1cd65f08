/*
 * Shows one picture with zoom, scroll offset, rotation and fit modes. The state is the zoom, as a
 * percentage of device pixels, and m_viewX/m_viewY, the window's offset inside the zoomed, turned
 * picture rectangle. clampView keeps that offset inside the picture, or centres a picture smaller
 * than the window. changed repaints and emits viewChanged. Painting places the picture's centre at
 * the centre of PictureRect, then rotates and scales there. PicturePointAt inverts that same
 * mapping. Mouse drags either pan or draw a zoom band, depending on the mode.
 */
#include "viewer/pictureview.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

TPictureView::TPictureView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageEnView1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void TPictureView::SetPicture(const QImage &image, int reduction, const QString &file)
{
    m_image = image;
    // ApplyFit uses 100 times the reduction as the zoom that shows the original's pixels one to
    // one, so the reduction must be at least 1.
    m_reduction = std::max(1, reduction);
    m_file = file;
    m_rotation = 0;
    if (m_shrink || m_stretch)
        ApplyFit();
    else
        clampView();
    changed();
}

// Keeps rotation, zoom and offset, and neither repaints nor emits viewChanged.
void TPictureView::SwapBitmap(const QImage &image, int reduction)
{
    m_image = image;
    m_reduction = std::max(1, reduction);
}

void TPictureView::Clear()
{
    m_image = QImage();
    m_file.clear();
    m_reduction = 1;
    m_rotation = 0;
    m_viewX = m_viewY = 0;
    update();
}

QSizeF TPictureView::turnedSize() const
{
    const QSizeF s = m_image.size();
    // Width and height swap when m_rotation/90 is odd, so 90 or 270 turns 200×100 into 100×200.
    return (m_rotation / 90) % 2 ? s.transposed() : s;
}

double TPictureView::scale() const
{
    // At a device pixel ratio of 2, 100% gives scale 0.5: one picture pixel per device pixel.
    return m_zoom / 100.0 / devicePixelRatioF();
}

QSizeF TPictureView::zoomedSize() const
{
    return turnedSize() * scale();
}

double TPictureView::IdealZoom() const
{
    const QSizeF t = turnedSize();
    if (t.isEmpty() || width() <= 0 || height() <= 0)
        return 100;
    const double dpr = devicePixelRatioF();
    // The largest zoom at which the turned picture fits both ways. A 4000×3000 picture in an
    // 800×600 window at ratio 1 gives min(0.2, 0.2)×100 = 20.
    return std::min(width() * dpr / t.width(), height() * dpr / t.height()) * 100.0;
}

void TPictureView::SetZoom(double zoom)
{
    ZoomAt(zoom, QPointF(width() / 2.0, height() / 2.0));
}

void TPictureView::ZoomAt(double zoom, QPointF pos)
{
    // Also rejects NaN.
    if (!(zoom > 0))
        return;
    const double before = scale();
    // u,v is the picture point under pos at the old scale. Recomputing the offset from it keeps
    // that point under pos after the zoom changes.
    const double u = (pos.x() + m_viewX) / before;
    const double v = (pos.y() + m_viewY) / before;
    m_zoom = zoom;
    const double after = scale();
    m_viewX = u * after - pos.x();
    m_viewY = v * after - pos.y();
    clampView();
    changed();
}

void TPictureView::FitToWidth()
{
    const QSizeF t = turnedSize();
    if (t.isEmpty())
        return;
    m_zoom = width() * devicePixelRatioF() / t.width() * 100.0;
    clampView();
    changed();
}

void TPictureView::FitToHeight()
{
    const QSizeF t = turnedSize();
    if (t.isEmpty())
        return;
    m_zoom = height() * devicePixelRatioF() / t.height() * 100.0;
    clampView();
    changed();
}

void TPictureView::Centre()
{
    const QSizeF z = zoomedSize();
    // Negative when the picture is smaller than the window, which centres it.
    m_viewX = (z.width() - width()) / 2.0;
    m_viewY = (z.height() - height()) / 2.0;
    clampView();
    changed();
}

void TPictureView::SetShrinkToFit(bool on)
{
    m_shrink = on;
}

void TPictureView::SetStretchToFit(bool on)
{
    m_stretch = on;
}

void TPictureView::ApplyFit()
{
    if (!HasPicture() || !(m_shrink || m_stretch))
        return;
    // Larger or smaller than the window as the original is: a reduced
    // decode may be smaller than the window when the original is not.
    const double ideal = IdealZoom();
    // With reduction 4, a 4000-wide original decodes at 1000. In an 800-wide window the ideal is
    // 80, which is below 400, so the picture counts as larger and shrink applies.
    const bool larger = ideal < 100.0 * m_reduction;
    if ((larger && m_shrink) || (!larger && m_stretch))
        m_zoom = ideal;
    else
        m_zoom = 100.0 * m_reduction;
    const QSizeF z = zoomedSize();
    m_viewX = (z.width() - width()) / 2.0;
    m_viewY = (z.height() - height()) / 2.0;
    clampView();
    changed();
}

void TPictureView::SetMessage(const QString &text)
{
    m_message = text;
    update();
}

void TPictureView::SetZoomAndView(double zoom, double x, double y)
{
    m_zoom = zoom;
    SetViewXY(x, y);
}

void TPictureView::SetViewXY(double x, double y)
{
    m_viewX = x;
    m_viewY = y;
    clampView();
    changed();
}

void TPictureView::ScrollBy(double dx, double dy)
{
    SetViewXY(m_viewX + dx, m_viewY + dy);
}

void TPictureView::Rotate(int degrees)
{
    // The picture point in the window's centre stays there.
    const QPointF c(width() / 2.0, height() / 2.0);
    const QPointF p = PicturePointAt(c);
    // Normalised to 0..359 even for negative turns: 0 plus -90 gives 270.
    m_rotation = ((m_rotation + degrees) % 360 + 360) % 360;
    if (m_shrink || m_stretch) {
        ApplyFit();
        return;
    }
    // Put p back in the centre.
    const QSizeF z = zoomedSize();
    const double s = scale();
    // d is p's offset from the picture centre, in window units. Turning it by the view's angle
    // gives where p lands relative to the centre of the zoomed rectangle.
    const QPointF d = (p - QPointF(m_image.width() / 2.0, m_image.height() / 2.0)) * s;
    const double rad = -m_rotation * std::numbers::pi / 180.0;  // view turns counter-clockwise for positive
    const QPointF r(d.x() * std::cos(rad) - d.y() * std::sin(rad), d.x() * std::sin(rad) + d.y() * std::cos(rad));
    m_viewX = z.width() / 2.0 + r.x() - c.x();
    m_viewY = z.height() / 2.0 + r.y() - c.y();
    clampView();
    changed();
}

void TPictureView::SetFilter(TResampleFilter filter)
{
    m_filter = filter;
    update();
}

void TPictureView::SetMouseMode(TMouseMode mode)
{
    m_mode = mode;
    m_dragging = false;
    // Switching mode abandons any drag or band in progress.
    m_band = QRectF();
    update();
}

QRectF TPictureView::PictureRect() const
{
    // The window's origin sits at (m_viewX, m_viewY) inside the zoomed picture, so the picture's
    // top-left lies at the negation.
    return QRectF(QPointF(-m_viewX, -m_viewY), zoomedSize());
}

QPointF TPictureView::PicturePointAt(QPointF pos) const
{
    if (!HasPicture())
        return {};
    const QRectF r = PictureRect();
    const double s = scale();
    const QPointF d = (pos - r.center()) / s;
    const double rad = m_rotation * std::numbers::pi / 180.0;
    const QPointF u(d.x() * std::cos(rad) - d.y() * std::sin(rad), d.x() * std::sin(rad) + d.y() * std::cos(rad));
    return u + QPointF(m_image.width() / 2.0, m_image.height() / 2.0);
}

void TPictureView::clampView()
{
    const QSizeF z = zoomedSize();
    // A zoomed width of 600 in an 800-wide window gives -100, which centres it. A larger picture
    // is kept between 0 and its overflow.
    if (z.width() <= width())
        m_viewX = (z.width() - width()) / 2.0;
    else
        m_viewX = std::clamp(m_viewX, 0.0, z.width() - width());
    if (z.height() <= height())
        m_viewY = (z.height() - height()) / 2.0;
    else
        m_viewY = std::clamp(m_viewY, 0.0, z.height() - height());
}

void TPictureView::changed()
{
    update();
    emit viewChanged();
}

void TPictureView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    if (!m_message.isEmpty()) {
        p.setPen(QColor(200, 200, 200));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    if (!HasPicture())
        return;
    const QRectF r = PictureRect();
    const double s = scale();
    // Smoothing is on for every filter except nearest.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_filter != rfNearest);
    p.translate(r.center());
    p.rotate(-m_rotation);
    p.scale(s, s);
    const QRectF source(QPointF(-m_image.width() / 2.0, -m_image.height() / 2.0), QSizeF(m_image.size()));
    if (m_rotation == 0) {
        // Only the part in the window is scaled.
        const QRectF visible = p.transform().inverted().mapRect(QRectF(e->rect())).intersected(source);
        if (!visible.isEmpty())
            p.drawImage(visible, m_image, visible.translated(-source.topLeft()));
    } else {
        p.drawImage(source.topLeft(), m_image);
    }
    if (!m_band.isNull()) {
        // The band is in widget coordinates, so the picture transform is dropped first.
        p.resetTransform();
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRect(m_band.normalized());
    }
}

void TPictureView::resizeEvent(QResizeEvent *)
{
    if (m_shrink || m_stretch)
        ApplyFit();
    else
        clampView();
}

void TPictureView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragStart = e->position();
    // Moves are applied from the start point and this offset, not incrementally.
    m_dragView = QPointF(m_viewX, m_viewY);
    if (m_mode == mmZoomRect)
        m_band = QRectF(e->position(), QSizeF(0, 0));
}

void TPictureView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    if (m_mode == mmZoomRect) {
        m_band.setBottomRight(e->position());
        update();
    } else if (BeyondIdeal()) {
        const QPointF d = e->position() - m_dragStart;
        SetViewXY(m_dragView.x() - d.x(), m_dragView.y() - d.y());
    }
}

void TPictureView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    if (m_mode != mmZoomRect)
        return;
    const QRectF band = m_band.normalized();
    m_band = QRectF();
    update();
    // Bands under 4 pixels either way are ignored as clicks.
    if (band.width() < 4 || band.height() < 4 || !HasPicture())
        return;
    // The band fills the window: its centre goes to the window's centre.
    const double f = std::min(width() / band.width(), height() / band.height());
    const double u = (band.center().x() + m_viewX) / scale();
    const double v = (band.center().y() + m_viewY) / scale();
    // Fit modes are turned off so that a later resize or SetPicture does not replace this zoom.
    m_shrink = m_stretch = false;
    m_zoom *= f;
    m_viewX = u * scale() - width() / 2.0;
    m_viewY = v * scale() - height() / 2.0;
    clampView();
    changed();
}
