#pragma once
// The viewer's picture view: paints one decoded picture on black with a zoom
// in percent (100 = one decoded pixel per device pixel), a scroll position,
// a turn of the view by quarter turns, fitting switches, panning by dragging
// and a rectangle zoom.
//
// Zoom and scroll are in the terms of the decoded bitmap. A picture decoded
// at a reduction r (JPEG 1/2, 1/4, 1/8) shows its original pixels one to one
// at zoom 100 x r.
#include "platform/settingsstore.h"
#include <QImage>
#include <QPointF>
#include <QWidget>

class TPictureView : public QWidget {
    Q_OBJECT
public:
    enum TMouseMode { mmPan, mmZoomRect };

    explicit TPictureView(QWidget *parent = nullptr);

    // Takes the picture; the turn of the view goes back to 0. With either
    // fitting switch on, the zoom follows the switches.
    void SetPicture(const QImage &image, int reduction, const QString &file);
    // Replaces the bitmap with another of the same picture decoded at
    // `reduction` (the full resolution), keeping the turn; the caller sets
    // zoom and scroll afterwards.
    void SwapBitmap(const QImage &image, int reduction);
    void Clear();
    // A text shown in the middle instead of a picture that cannot be shown.
    void SetMessage(const QString &text);
    QString Message() const { return m_message; }
    const QImage &Picture() const { return m_image; }
    bool HasPicture() const { return !m_image.isNull(); }
    QString FileName() const { return m_file; }
    int Reduction() const { return m_reduction; }

    double Zoom() const { return m_zoom; }
    // Keeps the centre of the window on the same picture point.
    void SetZoom(double zoom);
    // Keeps the picture point under `pos` (widget coordinates) where it is.
    void ZoomAt(double zoom, QPointF pos);
    // The zoom at which the whole (turned) picture just fits the window.
    double IdealZoom() const;
    // Whether the picture is larger than the window (it can be panned).
    bool BeyondIdeal() const { return HasPicture() && m_zoom > IdealZoom() + 1e-9; }
    void FitToWidth();
    void FitToHeight();
    void Centre();

    // A picture larger than the window is shown at the ideal zoom.
    void SetShrinkToFit(bool on);
    bool ShrinkToFit() const { return m_shrink; }
    // A picture smaller than the window is shown at the ideal zoom.
    void SetStretchToFit(bool on);
    bool StretchToFit() const { return m_stretch; }
    // Applies the switches now (they also apply on resize and new pictures).
    void ApplyFit();

    // Scroll position: the left and top of the window in the zoomed,
    // turned picture, in device-independent pixels.
    double ViewX() const { return m_viewX; }
    double ViewY() const { return m_viewY; }
    void SetViewXY(double x, double y);
    void SetZoomAndView(double zoom, double x, double y);
    // Size of the turned picture, decoded pixels.
    QSizeF TurnedSize() const { return turnedSize(); }
    void ScrollBy(double dx, double dy);

    // Turns the view by `degrees` (a multiple of 90, positive turns left,
    // counter-clockwise); the file is never changed.
    void Rotate(int degrees);
    int Rotation() const { return m_rotation; }

    void SetFilter(TResampleFilter filter);
    TResampleFilter Filter() const { return m_filter; }

    void SetMouseMode(TMouseMode mode);
    TMouseMode MouseMode() const { return m_mode; }

    // The picture point (decoded pixels, before the turn) shown at `pos`.
    QPointF PicturePointAt(QPointF pos) const;
    // Where the picture lies in the window (widget coordinates).
    QRectF PictureRect() const;

signals:
    // Zoom or scroll position changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    // Size of the turned picture, decoded pixels.
    QSizeF turnedSize() const;
    // Device-independent pixels per decoded pixel.
    double scale() const;
    QSizeF zoomedSize() const;
    // Keeps the scroll inside the picture, centring a smaller one.
    void clampView();
    void changed();

    QImage m_image;
    QString m_file;
    QString m_message;
    int m_reduction = 1;
    double m_zoom = 100;
    double m_viewX = 0;
    double m_viewY = 0;
    int m_rotation = 0;
    bool m_shrink = true;
    bool m_stretch = false;
    TResampleFilter m_filter = rfFastLinear;
    TMouseMode m_mode = mmPan;
    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_dragView;
    QRectF m_band;
};
