#include "platform/picturedecode.h"
#include "platform/colour.h"
#include "platform/decode_common.h"
#include "platform/decodebudget.h"
#include "platform/decode_detect.h"
#include "platform/decode_dicom.h"
#include "platform/decode_heif.h"
#include "platform/decode_jp2.h"
#include "platform/decode_jpeg.h"
#include "platform/decode_magick.h"
#include "platform/decode_png.h"
#include "platform/decode_qt.h"
#include <atomic>
#include <optional>

using namespace decode;

namespace {

std::atomic<quint64> decodeCount{0};

const char *magickCoderFor(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::Psd: return "PSD";
    case TPictureKind::Pcx: return "PCX";
    case TPictureKind::Dcx: return "DCX";
    case TPictureKind::Dicom: return "DCM";
    case TPictureKind::Wmf: return "WMF";
    case TPictureKind::Fax: return "FAX";
    case TPictureKind::Pix: return "PIX";
    default: return nullptr;
    }
}

TPictureParams params(bool ok, int w, int h, int bps, int spp)
{
    TPictureParams p;
    if (!ok || w <= 0 || h <= 0 || bps <= 0 || spp <= 0)
        return p;
    p.ok = true;
    p.width = w;
    p.height = h;
    p.bitsPerSample = bps;
    p.samplesPerPixel = spp;
    return p;
}

constexpr qint64 kMiB = qint64(1) << 20;

// Reservation for a picture whose decoder refuses it or whose size is not
// known before decoding: its headers and a few working buffers.
constexpr qint64 kSmallDecodeBytes = 4 * kMiB;

// The pixels of w x h, held just past the largest picture any decoder takes:
// a forged header (2^31 - 1 square) then cannot overflow the estimates that
// multiply this by bytes a pixel, and still reads as too large.
qint64 pixelsOf(qint64 w, qint64 h)
{
    if (w <= 0 || h <= 0)
        return 0;
    qint64 pixels = 0;
    if (__builtin_mul_overflow(w, h, &pixels) || pixels > kMaxSourcePixels)
        return kMaxSourcePixels + 1;
    return pixels;
}

// Peak memory of decoding a picture of w x h through a reader that gives a
// full-size native bitmap, then the 24-bit copy. Pictures beyond the
// per-picture limit are refused by the reader before it allocates.
// Whether Qt's reader may take the whole picture (see DecodeWithQt).
bool FitsWholeDecode(const TSimpleHeader &h)
{
    const int native = h.bitsPerSample > 8 ? 8 : (h.samplesPerPixel <= 1 && h.bitsPerSample <= 8 ? 1 : 4);
    return pixelsOf(h.width, h.height) * (native + 3) <= kMaxWorkingBytes;
}

// A PNG too large to decode whole is read row by row and reduced by the
// largest factor that still meets the hints, and further until its bitmap
// fits the per-decode limit.
int largePngReduction(const TSimpleHeader &h, int hintW, int hintH)
{
    int f = ChooseReduction(h.width, h.height, hintW, hintH);
    while (f < 8 && ReducedPngBytes(h.width, h.height, f) > kMaxWorkingBytes / 2)
        f *= 2;
    return f;
}

qint64 fullDecodeBytes(qint64 w, qint64 h, int bitsPerSample, int samplesPerPixel)
{
    const int native = bitsPerSample > 8 ? 8 : (samplesPerPixel <= 1 && bitsPerSample <= 8 ? 1 : 4);
    const qint64 bytes = pixelsOf(w, h) * (native + 3);
    return bytes > kMaxWorkingBytes ? kSmallDecodeBytes : bytes + kSmallDecodeBytes;
}

// The estimated peak memory of decoding the detected picture with these
// hints: what the decode reserves from the budget before it starts.
// `jpeg`, when given, is the file's JPEG header, already read.
qint64 EstimateDecodeBytes(const TPictureFile &file, const TDetected &d, int hintW, int hintH,
                           const TJpegHeader *jpeg = nullptr)
{
    switch (d.kind) {
    case TPictureKind::Jpeg: {
        const TJpegHeader h = jpeg ? *jpeg : ReadJpegHeader(file);
        if (!h.ok || pixelsOf(h.width, h.height) > kMaxSourcePixels)
            return kSmallDecodeBytes;
        const int f = JpegReduction(h, hintW, hintH);
        auto out = [&](int k) { return qint64(ReducedSide(h.width, k)) * ReducedSide(h.height, k) * 3; };
        // The bitmap and its upright copy, and the coefficients of a
        // progressive file: at 1/8, with its AC scans left unread, only
        // those it still needs (should the scans have to be read after
        // all, the decode asks for more: see decodeDetected).
        qint64 bytes = 2 * out(f) + kSmallDecodeBytes;
        if (h.progressive)
            bytes += f == 8 ? h.dcScanCoefficientBytes : h.coefficientBytes;
        return bytes;
    }
    case TPictureKind::Jp2:
    case TPictureKind::J2k: {
        const TJp2Header h = ReadJp2Header(file, d.kind == TPictureKind::J2k);
        if (!h.ok)
            return kSmallDecodeBytes;
        const int f = ChooseReduction(h.width, h.height, hintW, hintH);
        const qint64 px = pixelsOf(ReducedSide(h.width, f), ReducedSide(h.height, f));
        // OpenJPEG keeps 32 bits a sample of every component.
        return qMin(px * (4 * qMax(1, h.components) + 6), kMaxWorkingBytes) + 4 * kSmallDecodeBytes;
    }
    case TPictureKind::Heif: {
        const THeifHeader h = ReadHeifHeader(file);
        return h.ok ? qMin(pixelsOf(h.width, h.height) * 10, kMaxWorkingBytes) + 4 * kSmallDecodeBytes
                    : kSmallDecodeBytes;
    }
    case TPictureKind::Dicom: {
        const TDicomPicture h = ReadDicom(file, false);
        if (h.understood)
            return fullDecodeBytes(h.width, h.height, h.bitsStored, h.samplesPerPixel);
        return qint64(128) * kMiB;
    }
    case TPictureKind::Psd:
    case TPictureKind::Pcx:
    case TPictureKind::Dcx: {
        // Through ImageMagick, which keeps 16 bits a channel.
        const TSimpleHeader h = ReadSimpleHeader(file, d);
        return h.ok ? qMin(pixelsOf(h.width, h.height) * 11, kMaxWorkingBytes) + kSmallDecodeBytes
                    : kSmallDecodeBytes;
    }
    default:
        break;
    }
    if (magickCoderFor(d.kind))  // metafiles, faxes: sizes not known up front
        return qint64(128) * kMiB;
    const TSimpleHeader h = ReadSimpleHeader(file, d);
    if (h.ok && pixelsOf(h.width, h.height) > kMaxSourcePixels)
        return kSmallDecodeBytes;  // refused by the decoder before it allocates
    if (h.ok && d.kind == TPictureKind::Png && !FitsWholeDecode(h))
        return ReducedPngBytes(h.width, h.height, largePngReduction(h, hintW, hintH)) + kSmallDecodeBytes;
    return h.ok ? fullDecodeBytes(h.width, h.height, h.bitsPerSample, h.samplesPerPixel)
                : kSmallDecodeBytes;
}

}  // namespace

quint64 PictureDecodeCount()
{
    return decodeCount.load();
}

bool IsCameraRawFile(const QString &path)
{
    TPictureFile file;
    return file.open(path) && DetectPicture(file).kind == TPictureKind::CameraRaw;
}

TPictureParams ReadPictureParams(const QString &path)
{
    TPictureFile file;
    if (!file.open(path))
        return TPictureParams();
    const TDetected d = DetectPicture(file);
    switch (d.kind) {
    case TPictureKind::Jpeg: {
        const TJpegHeader h = ReadJpegHeader(file);
        return params(h.ok, h.width, h.height, h.precision, h.components);
    }
    case TPictureKind::Jp2:
    case TPictureKind::J2k: {
        const TJp2Header h = ReadJp2Header(file, d.kind == TPictureKind::J2k);
        return params(h.ok, h.width, h.height, h.precision, h.components);
    }
    case TPictureKind::Heif: {
        const THeifHeader h = ReadHeifHeader(file);
        return params(h.ok, h.width, h.height, h.bitsPerSample, h.samplesPerPixel);
    }
    case TPictureKind::Dicom: {
        const TDicomPicture h = ReadDicom(file, false);
        if (h.understood)
            return params(true, h.width, h.height, h.bitsStored, h.samplesPerPixel);
        break;
    }
    case TPictureKind::Unknown:
    case TPictureKind::Emf:
    case TPictureKind::CameraRaw:
        return TPictureParams();
    default:
        break;
    }
    if (d.kind == TPictureKind::Psd || d.kind == TPictureKind::Pcx || d.kind == TPictureKind::Dcx) {
        // Simple fixed headers: read directly, without loading the file.
        const TSimpleHeader h = ReadSimpleHeader(file, d);
        return params(h.ok, h.width, h.height, h.bitsPerSample, h.samplesPerPixel);
    }
    if (const char *coder = magickCoderFor(d.kind)) {
        const TMagickHeader h = PingWithMagick(file, coder);
        return params(h.ok, h.width, h.height, h.bitsPerSample, h.samplesPerPixel);
    }
    const TSimpleHeader h = ReadSimpleHeader(file, d);
    return params(h.ok, h.width, h.height, h.bitsPerSample, h.samplesPerPixel);
}

namespace {

// `room` (-1: any) is the memory reserved for the decode; a JPEG whose
// coefficients turn out to need more is not decoded and sets *needsRoom.
TDecodedPicture decodeDetected(const TPictureFile &file, const TDetected &d, const QString &path,
                               int widthHint, int heightHint, TColor paperColor, qint64 room,
                               bool *needsRoom)
{
    TDecodedPicture result;
    switch (d.kind) {
    case TPictureKind::Jpeg: {
        TJpegPicture j = DecodeJpeg(file, widthHint, heightHint, true, room);
        *needsRoom = j.needsRoom;
        result.bitmap = std::move(j.image);
        result.reduction = j.reduction;
        result.error = j.refused;
        return result;
    }
    case TPictureKind::Jp2:
    case TPictureKind::J2k: {
        TJp2Picture j = DecodeJp2(file, d.kind == TPictureKind::J2k, widthHint, heightHint, paperColor,
                                  &result.error);
        result.bitmap = std::move(j.image);
        result.reduction = j.reduction;
        return result;
    }
    case TPictureKind::Heif:
        result.bitmap = DecodeHeif(file, paperColor, &result.error);
        return result;
    case TPictureKind::Dicom: {
        // Uncompressed files are read here; compressed ones go to ImageMagick.
        TDicomPicture dcm = ReadDicom(file, true);
        if (dcm.understood) {
            result.bitmap = std::move(dcm.image);
            return result;
        }
        break;
    }
    case TPictureKind::Unknown:
    case TPictureKind::Emf:        // no metafile renderer for EMF on this platform
    case TPictureKind::CameraRaw:  // camera raw files are not decoded
        return result;
    default:
        break;
    }
    if (const char *coder = magickCoderFor(d.kind)) {
        QImage img = DecodeWithMagick(file, coder, widthHint, heightHint, paperColor, &result.error);
        // Normal-resolution faxes have rows twice as far apart as columns;
        // doubling the rows gives the page its true proportions.
        if (d.kind == TPictureKind::Fax && !img.isNull() && LowerExtension(path) == QLatin1String(".g3n")
            && qint64(img.width()) * img.height() * 6 <= kMaxWorkingBytes)
            img = img.scaled(img.width(), img.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        result.bitmap = std::move(img);
        return result;
    }
    if (d.kind == TPictureKind::Png) {
        const TSimpleHeader h = ReadSimpleHeader(file, d);
        if (h.ok && pixelsOf(h.width, h.height) > kMaxSourcePixels) {
            result.error = QStringLiteral("too large to decode in the memory available");
            return result;
        }
        if (h.ok && !FitsWholeDecode(h)) {
            const int f = largePngReduction(h, widthHint, heightHint);
            if (ReducedPngBytes(h.width, h.height, f) > kMaxWorkingBytes)
                return result;
            result.bitmap = DecodePngReduced(file, f, paperColor);
            result.reduction = result.bitmap.isNull() ? 1 : f;
            return result;
        }
    }
    // The profile the picture's colours are described by, where the format
    // has one and colour management is on.
    QByteArray icc;
    if (colour::Enabled()) {
        if (d.kind == TPictureKind::Png) {
            icc = PngColourProfile(file);
        } else if (d.kind == TPictureKind::Tiff) {
            icc = TiffIccProfile(file, d.tiff);
            if (IsCmykTiff(d.tiff)) {
                colour::TTransform toSrgb = colour::TransformToSrgb(icc, colour::TSamples::Cmyk);
                if (!toSrgb)
                    toSrgb = colour::StandardCmykToSrgb(false);
                if (toSrgb) {
                    result.bitmap = DecodeCmykTiff(file, *toSrgb);
                    if (!result.bitmap.isNull())
                        return result;
                }
            }
        }
    }
    result.bitmap = DecodeWithQt(file, QtFormatFor(d), paperColor, &result.error, icc);
    // Qt reads only uncompressed true-colour Targa files; colour-mapped and
    // run-length ones go to ImageMagick.
    if (result.bitmap.isNull() && d.kind == TPictureKind::Tga)
        result.bitmap = DecodeWithMagick(file, "TGA", widthHint, heightHint, paperColor, &result.error);
    return result;
}

// Large pictures of formats decoded at full size are reduced here, inside
// the decode's reservation, by the largest of 1/2, 1/4, 1/8 that still meets
// the hints, as JPEG files are while decoding: a page waiting to be drawn
// then holds bitmaps of about the drawn size, not whole scans. Smaller ones
// stay whole, as the preview has always had them.
constexpr qint64 kReduceFromBytes = qint64(64) << 20;

void reduceToHints(TDecodedPicture &pic, TPictureKind kind, int widthHint, int heightHint, bool fitInside)
{
    if (kind == TPictureKind::Jpeg || kind == TPictureKind::Jp2 || kind == TPictureKind::J2k
        || widthHint <= 0 || heightHint <= 0 || pic.reduction != 1
        || pic.bitmap.sizeInBytes() < kReduceFromBytes)
        return;
    const int w = pic.bitmap.width(), h = pic.bitmap.height();
    if (fitInside) {
        const QSize fitted = FittedDecodeHints(w, h, widthHint, heightHint);
        widthHint = fitted.width();
        heightHint = fitted.height();
    }
    const int f = ChooseReduction(w, h, widthHint, heightHint);
    if (f <= 1)
        return;
    QImage reduced = ReduceRgb888(pic.bitmap, f);
    if (reduced.isNull())
        return;  // keep the full bitmap rather than none
    pic.bitmap = std::move(reduced);
    pic.reduction = f;
}

}  // namespace

TDecodedPicture LoadPictureBitmap(const QString &path, int widthHint, int heightHint, TColor paperColor,
                                  bool fitInside, TDecodeBudget *jobBudget,
                                  TDecodeBudget::TReservation *keepJobShare, bool uprightBox)
{
    ++decodeCount;
    TDecodedPicture result;
    TPictureFile file;
    if (!file.open(path))
        return result;
    const TDetected d = DetectPicture(file);
    if (d.kind == TPictureKind::Unknown || d.kind == TPictureKind::Emf || d.kind == TPictureKind::CameraRaw)
        return result;
    // A JPEG's header serves the fitting and the estimate; read it once.
    std::optional<TJpegHeader> jpeg;
    if (d.kind == TPictureKind::Jpeg)
        jpeg = ReadJpegHeader(file);
    if (fitInside && widthHint > 0 && heightHint > 0) {
        QSize stored;
        int orientation = -1;  // not known
        if (jpeg) {
            stored = jpeg->ok ? QSize(jpeg->width, jpeg->height) : QSize();
            orientation = jpeg->orientation;
        } else if (d.kind == TPictureKind::Jp2 || d.kind == TPictureKind::J2k) {
            const TJp2Header h = ReadJp2Header(file, d.kind == TPictureKind::J2k);
            stored = h.ok ? QSize(h.width, h.height) : QSize();
        }
        if (stored.isValid()) {
            QSize fitted;
            if (uprightBox && orientation >= 0) {
                // Fitted as the picture stands once its orientation is
                // applied, then back to the sides as stored.
                const bool swapped = orientation >= 5;
                fitted = FittedUprightHints(swapped ? stored.height() : stored.width(),
                                            swapped ? stored.width() : stored.height(), widthHint, heightHint);
                if (swapped)
                    fitted.transpose();
            } else {
                fitted = FittedDecodeHints(stored.width(), stored.height(), widthHint, heightHint);
            }
            widthHint = fitted.width();
            heightHint = fitted.height();
        }
    }
    const qint64 estimate = EstimateDecodeBytes(file, d, widthHint, heightHint, jpeg ? &*jpeg : nullptr);
    TDecodeBudget::TReservation jobShare;
    if (jobBudget)
        jobShare = jobBudget->Reserve(estimate);
    bool memoryShort = false;
    const auto outcome = RunBudgeted(TDecodeBudget::Shared(), estimate, [&](const TDecodeBudget::TReservation &r) {
        TakeAllocationFailure();
        // A decode that needs more than its estimate runs again alone.
        bool needsRoom = false;
        result = decodeDetected(file, d, path, widthHint, heightHint, paperColor, r.Alone() ? -1 : estimate,
                                &needsRoom);
        if (needsRoom)
            return TBudgetedOutcome::OutOfMemory;
        if (!result.bitmap.isNull()) {
            reduceToHints(result, d.kind, widthHint, heightHint, fitInside);
            return TBudgetedOutcome::Done;
        }
        // A damaged file fails with memory to spare; a picture that found
        // none fails with a note from its allocator, or leaves too little
        // address space to have run at all.
        memoryShort = TakeAllocationFailure() || !AddressSpaceAvailable(estimate);
        return memoryShort ? TBudgetedOutcome::OutOfMemory : TBudgetedOutcome::Done;
    });
    // Also when the picture was not even tried: it could not fit.
    result.outOfMemory = result.bitmap.isNull() && (memoryShort || outcome == TBudgetedOutcome::OutOfMemory);
    if (keepJobShare && !result.bitmap.isNull())
        *keepJobShare = std::move(jobShare);
    return result;
}
