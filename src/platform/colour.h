#pragma once
// Colour management: a picture whose file describes its colours by a
// profile (Adobe RGB, Display P3, ProPhoto, a print shop's CMYK) is turned
// into sRGB while it is decoded, so that the screen, thumbnails, PDF and
// image files and the printer all see the colours the photographer saw.
// Every decoder goes through this one step, inside its decode task.
//
// Transforms are built with lcms2 (perceptual intent, black-point
// compensation) and kept by the profile's hash, so a folder of photos from
// one camera builds its transform once. A profile that cannot be read is
// left out with a note in the log category "sheetcrafter.colour" (shown
// with QT_LOGGING_RULES="sheetcrafter.colour.debug=true"); it never fails a
// decode.
#include <QByteArray>
#include <QImage>
#include <memory>

namespace colour {

// The program-wide switch (preference "EnableCMS", --no-color-management).
// Off: samples are used as they are stored, the way it was before colour
// management. Safe to call from any thread; decodes that start afterwards
// follow it.
void SetEnabled(bool on);
bool Enabled();

// The layout of the samples a transform reads. Its output is always 8-bit
// sRGB, three bytes a pixel (Rgba: four, the alpha copied).
enum class TSamples {
    Rgb,           // R, G, B
    Rgba,          // R, G, B, straight alpha
    GrayAsRgb,     // three equal samples a pixel, read as one grey (a grey picture expanded)
    Cmyk,          // C, M, Y, K, 255 = full ink
    CmykInverted,  // the same stored inverted, 0 = full ink (Adobe's CMYK JPEG files)
};

class TToSrgb;
using TTransform = std::shared_ptr<const TToSrgb>;

// The transform from the ICC profile `icc` to sRGB for samples laid out as
// `samples`. Null when there is nothing to do or nothing can be done: no
// profile, a profile lcms2 cannot read or whose colour space does not
// match the samples (both noted in the log), or a profile that describes
// sRGB itself. Profiles are told apart by a hash of their bytes.
TTransform TransformToSrgb(const QByteArray &icc, TSamples samples);

// For CMYK samples that come without a profile: the transform from the
// standard CMYK profile of the system's colour profile packages. Null when
// no such profile is installed (the caller then converts the plain way).
TTransform StandardCmykToSrgb(bool inverted);

// For a PNG file that describes its colours by chromaticities and a gamma
// (cHRM and gAMA) rather than by a profile: the profile they amount to.
// `white` is the white point x, y and `primaries` the red, green and blue
// x, y; `fileGamma` the value of gAMA (0.45455 for a 2.2 display gamma).
// Empty when they cannot describe colours.
QByteArray ProfileFromChromaticities(const double white[2], const double primaries[6], double fileGamma);

// The tone curves of the colour descriptions of video-derived formats
// (HEIF, AVIF): the sRGB curve (also taken for BT.709 and BT.601, as
// displays show them), a plain gamma, or linear light.
enum class TTransfer { Srgb, Gamma22, Gamma28, Linear };

// An RGB profile of the given white point and primaries (x, y each) with
// one of those curves. Empty when they cannot describe colours.
QByteArray ProfileFromPrimaries(const double white[2], const double primaries[6], TTransfer transfer);

// Converts `pixels` pixels from `in` to `out`; `in` may be `out` when the
// layouts take the same bytes a pixel (Rgb, Rgba, GrayAsRgb).
void Apply(const TToSrgb &t, const void *in, void *out, int pixels);

// Converts every row of `image` in place: Format_RGB888 with an Rgb or
// GrayAsRgb transform, Format_RGBA8888 with an Rgba one. Other formats are
// left as they are.
void ApplyToImage(const TToSrgb &t, QImage &image);

// The ICC profile of sRGB as the outputs embed it (PNG, JPEG, PDF).
QByteArray SrgbIccProfile();

// Whether `icc` can be read as a profile at all (for tests and notes).
bool IsReadableProfile(const QByteArray &icc);

// Transforms built since the program started (tests see the cache work).
int TransformsBuilt();

}  // namespace colour
