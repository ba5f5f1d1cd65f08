#include "platform/picturedecode.h"
#include "platform/decode_common.h"
#include "platform/decode_detect.h"
#include "platform/decode_dicom.h"
#include "platform/decode_heif.h"
#include "platform/decode_jp2.h"
#include "platform/decode_jpeg.h"
#include "platform/decode_magick.h"
#include "platform/decode_qt.h"
#include <atomic>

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

TDecodedPicture LoadPictureBitmap(const QString &path, int widthHint, int heightHint, TColor paperColor)
{
    ++decodeCount;
    TDecodedPicture result;
    TPictureFile file;
    if (!file.open(path))
        return result;
    const TDetected d = DetectPicture(file);
    switch (d.kind) {
    case TPictureKind::Jpeg: {
        TJpegPicture j = DecodeJpeg(file, widthHint, heightHint);
        result.bitmap = std::move(j.image);
        result.reduction = j.reduction;
        return result;
    }
    case TPictureKind::Jp2:
    case TPictureKind::J2k: {
        TJp2Picture j = DecodeJp2(file, d.kind == TPictureKind::J2k, widthHint, heightHint, paperColor);
        result.bitmap = std::move(j.image);
        result.reduction = j.reduction;
        return result;
    }
    case TPictureKind::Heif:
        result.bitmap = DecodeHeif(file, paperColor);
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
        QImage img = DecodeWithMagick(file, coder, widthHint, heightHint, paperColor);
        // Normal-resolution faxes have rows twice as far apart as columns;
        // doubling the rows gives the page its true proportions.
        if (d.kind == TPictureKind::Fax && !img.isNull() && LowerExtension(path) == QLatin1String(".g3n")
            && qint64(img.width()) * img.height() * 6 <= kMaxWorkingBytes)
            img = img.scaled(img.width(), img.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        result.bitmap = std::move(img);
        return result;
    }
    result.bitmap = DecodeWithQt(file, QtFormatFor(d), paperColor);
    // Qt reads only uncompressed true-colour Targa files; colour-mapped and
    // run-length ones go to ImageMagick.
    if (result.bitmap.isNull() && d.kind == TPictureKind::Tga)
        result.bitmap = DecodeWithMagick(file, "TGA", widthHint, heightHint, paperColor);
    return result;
}
