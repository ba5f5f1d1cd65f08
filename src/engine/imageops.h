#pragma once
// Bitmap operations of the renderers: resampling, quarter turns, cropping,
// soft drop shadows and drawing with an alpha channel.
#include "engine/basetypes.h"
#include <QImage>
#include <QRect>

class QPainter;

// Resizes with a linear filter (area-averaging when shrinking).
QImage ResampleLinear(const QImage &src, int width, int height);

// Turns by q quarter turns clockwise (any integer; taken modulo 4).
QImage RotateQuarter(const QImage &src, int q);

// Cuts `r` out of the bitmap; `r` is clipped to the bitmap first.
QImage CropBitmap(const QImage &src, const QRect &r);

// A copy in ARGB32 (premultiplied), fully opaque, centred on a canvas enlarged
// by `margin` transparent pixels on every side.
QImage AddTransparentMargin(const QImage &src, int margin);

// Adds a black soft shadow of the opaque shape of `img` (pixels whose alpha is
// at least `alphaThreshold`) behind it: blurred with a Gaussian-like kernel of
// the given radius, moved by `offset` pixels right and down, with `intensity`
// percent opacity. The bitmap keeps its size; the shadow falls into its
// transparent margin. `img` must be premultiplied ARGB32.
void SoftShadow(QImage &img, double radius, int offset, int intensity = 100,
                int alphaThreshold = 128);

// Draws `img` with its alpha channel over the painter, scaled into `target`
// with a linear filter.
void DrawWithAlpha(QPainter &p, const QRect &target, const QImage &img);

// Merges the alpha channel onto a solid colour; returns an opaque RGB888 image.
QImage FlattenAlpha(const QImage &img, TColor color);

// Draws a bitmap scaled into a rectangle (linear filter).
void StretchDraw(QPainter &p, const QRect &target, const QImage &img);
