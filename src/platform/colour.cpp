#include "platform/colour.h"
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <atomic>
#include <cmath>
#include <mutex>
#include <lcms2.h>

Q_LOGGING_CATEGORY(lcColour, "sheetcrafter.colour", QtInfoMsg)

namespace colour {

class TToSrgb {
public:
    TToSrgb(cmsHTRANSFORM t, TSamples s) : transform(t), samples(s) {}
    ~TToSrgb() { cmsDeleteTransform(transform); }
    TToSrgb(const TToSrgb &) = delete;
    TToSrgb &operator=(const TToSrgb &) = delete;

    cmsHTRANSFORM transform;
    TSamples samples;
};

namespace {

std::atomic<bool> g_enabled{true};
std::atomic<int> g_built{0};

// Transforms (and the profiles that need none) by profile hash and sample
// layout. A handful of profiles covers a photo collection; the bound only
// matters for a folder of files that each carry a profile of their own.
constexpr int kMaxCached = 64;
std::mutex g_cacheMutex;
QHash<QByteArray, TTransform> g_cache;

void logLcmsError(cmsContext, cmsUInt32Number, const char *text)
{
    qCDebug(lcColour, "lcms2: %s", text);
}

void installLogOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(logLcmsError); });
}

struct TProfile {
    cmsHPROFILE h = nullptr;
    explicit TProfile(cmsHPROFILE p) : h(p) {}
    ~TProfile()
    {
        if (h)
            cmsCloseProfile(h);
    }
    TProfile(const TProfile &) = delete;
    TProfile &operator=(const TProfile &) = delete;
};

// A profile as it is stored in a file; empty when it cannot be written.
QByteArray bytesOf(cmsHPROFILE p)
{
    cmsUInt32Number size = 0;
    if (!p || !cmsSaveProfileToMem(p, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(p, out.data(), &size))
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

// One grey sample followed by two that are skipped: a grey picture that the
// decoder already spread over red, green and blue.
constexpr cmsUInt32Number kGrayAsRgb8 = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);

cmsUInt32Number inputFormat(TSamples s)
{
    switch (s) {
    case TSamples::Rgb: return TYPE_RGB_8;
    case TSamples::Rgba: return TYPE_RGBA_8;
    case TSamples::GrayAsRgb: return kGrayAsRgb8;
    case TSamples::Cmyk: return TYPE_CMYK_8;
    case TSamples::CmykInverted: return TYPE_CMYK_8_REV;
    }
    return TYPE_RGB_8;
}

cmsColorSpaceSignature spaceOf(TSamples s)
{
    switch (s) {
    case TSamples::Rgb:
    case TSamples::Rgba: return cmsSigRgbData;
    case TSamples::GrayAsRgb: return cmsSigGrayData;
    case TSamples::Cmyk:
    case TSamples::CmykInverted: return cmsSigCmykData;
    }
    return cmsSigRgbData;
}

// Whether an RGB profile is sRGB in all but name: a matrix and curves whose
// colorants and tone curves match sRGB's closely enough that converting
// would move no sample by more than about half a level. Cameras and phones
// embed sRGB profiles in most of their files; these need no transform.
bool describesSrgb(cmsHPROFILE p)
{
    if (cmsGetColorSpace(p) != cmsSigRgbData || !cmsIsMatrixShaper(p))
        return false;
    static const struct TSrgbFacts {
        cmsCIEXYZ colorants[3];
        cmsToneCurve *curve;
        TSrgbFacts()
        {
            cmsHPROFILE s = cmsCreate_sRGBProfile();
            const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
            for (int i = 0; i < 3; ++i)
                colorants[i] = *static_cast<cmsCIEXYZ *>(cmsReadTag(s, tags[i]));
            curve = cmsDupToneCurve(static_cast<cmsToneCurve *>(cmsReadTag(s, cmsSigRedTRCTag)));
            cmsCloseProfile(s);
        }
    } srgb;
    const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int i = 0; i < 3; ++i) {
        const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(p, colorantTags[i]));
        const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(p, curveTags[i]));
        if (!xyz || !curve)
            return false;
        const cmsCIEXYZ &want = srgb.colorants[i];
        if (std::fabs(xyz->X - want.X) > 0.002 || std::fabs(xyz->Y - want.Y) > 0.002
            || std::fabs(xyz->Z - want.Z) > 0.002)
            return false;
        for (int k = 0; k <= 32; ++k) {
            const float v = float(k) / 32.0f;
            if (std::fabs(cmsEvalToneCurveFloat(curve, v) - cmsEvalToneCurveFloat(srgb.curve, v)) > 0.002f)
                return false;
        }
    }
    return true;
}

// Builds the transform for a profile already opened; null (with a note)
// where it does not fit the samples.
TTransform build(cmsHPROFILE source, TSamples samples, const char *what)
{
    if (cmsGetColorSpace(source) != spaceOf(samples)) {
        qCDebug(lcColour, "%s: the profile's colour space does not match the picture's samples; left out", what);
        return nullptr;
    }
    if (samples != TSamples::GrayAsRgb && samples != TSamples::Cmyk && samples != TSamples::CmykInverted
        && describesSrgb(source))
        return nullptr;
    TProfile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;
    if (samples == TSamples::Rgba)
        flags |= cmsFLAGS_COPY_ALPHA;
    const cmsHTRANSFORM t = cmsCreateTransform(source, inputFormat(samples), srgb.h,
                                               samples == TSamples::Rgba ? TYPE_RGBA_8 : TYPE_RGB_8,
                                               INTENT_PERCEPTUAL, flags);
    if (!t) {
        qCDebug(lcColour, "%s: lcms2 built no transform from the profile; left out", what);
        return nullptr;
    }
    ++g_built;
    return std::make_shared<const TToSrgb>(t, samples);
}

// The cached transform for `key`, or one built by `make` and cached.
template <typename TMake>
TTransform cached(const QByteArray &key, TMake make)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    const auto it = g_cache.constFind(key);
    if (it != g_cache.constEnd())
        return it.value();
    installLogOnce();
    TTransform t = make();
    if (g_cache.size() >= kMaxCached)
        g_cache.clear();
    g_cache.insert(key, t);
    return t;
}

QByteArray keyOf(const QByteArray &bytes, char kind)
{
    QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    key.append(kind);
    return key;
}

}  // namespace

void SetEnabled(bool on)
{
    g_enabled = on;
}

bool Enabled()
{
    return g_enabled;
}

TTransform TransformToSrgb(const QByteArray &icc, TSamples samples)
{
    if (icc.isEmpty())
        return nullptr;
    return cached(keyOf(icc, char('0' + int(samples))), [&]() -> TTransform {
        TProfile p(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
        if (!p.h) {
            qCDebug(lcColour, "an embedded colour profile of %lld bytes cannot be read; left out",
                    static_cast<long long>(icc.size()));
            return nullptr;
        }
        return build(p.h, samples, "embedded colour profile");
    });
}

TTransform StandardCmykToSrgb(bool inverted)
{
    // The standard CMYK profile, read once: the one the system's
    // PostScript and PDF tools use for CMYK without a profile of its own.
    static const QByteArray standard = [] {
        const char *const candidates[] = {
            "color/icc/ghostscript/default_cmyk.icc",
            "color/icc/ghostscript/ps_cmyk.icc",
        };
        for (const char *name : candidates) {
            const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(name));
            QFile f(path);
            if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = f.read(4 << 20);
                if (!bytes.isEmpty())
                    return bytes;
            }
        }
        qCDebug(lcColour, "no standard CMYK profile is installed; CMYK pictures without a profile are converted plainly");
        return QByteArray();
    }();
    return TransformToSrgb(standard, inverted ? TSamples::CmykInverted : TSamples::Cmyk);
}

namespace {

// An RGB profile of these chromaticities and one curve for all three
// channels (taken over); empty when they describe no colours.
QByteArray rgbProfileOf(const double white[2], const double primaries[6], cmsToneCurve *curve)
{
    if (!curve)
        return QByteArray();
    bool sane = white[1] > 0.0 && white[0] >= 0.0 && white[0] <= 1.0 && white[1] <= 1.0;
    for (int i = 0; i < 6; ++i)
        sane = sane && primaries[i] >= 0.0 && primaries[i] <= 1.0;
    QByteArray icc;
    if (sane) {
        installLogOnce();
        const cmsCIExyY w{white[0], white[1], 1.0};
        const cmsCIExyYTRIPLE p{{primaries[0], primaries[1], 1.0},
                                {primaries[2], primaries[3], 1.0},
                                {primaries[4], primaries[5], 1.0}};
        cmsToneCurve *curves[3] = {curve, curve, curve};
        TProfile profile(cmsCreateRGBProfile(&w, &p, curves));
        icc = bytesOf(profile.h);
    }
    cmsFreeToneCurve(curve);
    if (icc.isEmpty())
        qCDebug(lcColour, "chromaticities describe no colour space; left out");
    return icc;
}

}  // namespace

QByteArray ProfileFromChromaticities(const double white[2], const double primaries[6], double fileGamma)
{
    if (!(fileGamma > 0.01 && fileGamma < 10.0))
        return QByteArray();
    return rgbProfileOf(white, primaries, cmsBuildGamma(nullptr, 1.0 / fileGamma));
}

QByteArray ProfileFromPrimaries(const double white[2], const double primaries[6], TTransfer transfer)
{
    cmsToneCurve *curve = nullptr;
    switch (transfer) {
    case TTransfer::Srgb: {
        const double srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
        break;
    }
    case TTransfer::Gamma22: curve = cmsBuildGamma(nullptr, 2.2); break;
    case TTransfer::Gamma28: curve = cmsBuildGamma(nullptr, 2.8); break;
    case TTransfer::Linear: curve = cmsBuildGamma(nullptr, 1.0); break;
    }
    return rgbProfileOf(white, primaries, curve);
}

void Apply(const TToSrgb &t, const void *in, void *out, int pixels)
{
    if (pixels > 0)
        cmsDoTransform(t.transform, in, out, cmsUInt32Number(pixels));
}

void ApplyToImage(const TToSrgb &t, QImage &image)
{
    const bool three = image.format() == QImage::Format_RGB888
                       && (t.samples == TSamples::Rgb || t.samples == TSamples::GrayAsRgb);
    const bool four = image.format() == QImage::Format_RGBA8888 && t.samples == TSamples::Rgba;
    if (image.isNull() || !(three || four))
        return;
    const auto bpl = cmsUInt32Number(image.bytesPerLine());
    uchar *bits = image.bits();
    cmsDoTransformLineStride(t.transform, bits, bits, cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), bpl, bpl, 0, 0);
}

QByteArray SrgbIccProfile()
{
    static const QByteArray bytes = [] {
        TProfile p(cmsCreate_sRGBProfile());
        return bytesOf(p.h);
    }();
    return bytes;
}

bool IsReadableProfile(const QByteArray &icc)
{
    installLogOnce();
    TProfile p(icc.isEmpty() ? nullptr : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    return p.h != nullptr;
}

int TransformsBuilt()
{
    return g_built;
}

}  // namespace colour
