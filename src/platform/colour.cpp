#include "platform/colour.h"
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <memory>
#include <cmath>
#include <mutex>
#include <lcms2.h>

Q_LOGGING_CATEGORY(lcColour, "sheetcrafter.colour", QtInfoMsg)

namespace colour {

// For RGB profiles made of a matrix and curves, which is what cameras,
// phones and editors embed (Adobe RGB, Display P3, ProPhoto): the same
// conversion lcms2 builds, evaluated as three curve tables, one matrix and
// a fine table of sRGB's curve, several times faster than the general
// evaluation. Between two such profiles the perceptual intent is the
// colorimetric one and both blacks are zero, so black-point compensation
// changes nothing.
struct TMatrixShaper {
    float curve[3][256];     // stored sample to linear light, per channel
    float matrix[3][3];      // linear light of the profile to linear sRGB
    static constexpr int kSteps = 16384;
    uchar encode[kSteps + 1];  // linear sRGB (0..1 in kSteps) to its 8-bit sample

    void Apply(const uchar *in, uchar *out, int pixels) const
    {
        for (int i = 0; i < pixels; ++i, in += 3, out += 3) {
            const float r = curve[0][in[0]], g = curve[1][in[1]], b = curve[2][in[2]];
            for (int c = 0; c < 3; ++c) {
                float v = matrix[c][0] * r + matrix[c][1] * g + matrix[c][2] * b;
                v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                out[c] = encode[int(v * kSteps + 0.5f)];
            }
        }
    }
};

class TToSrgb {
public:
    TToSrgb(cmsHTRANSFORM t, TSamples s, std::unique_ptr<TMatrixShaper> f)
        : transform(t), samples(s), fast(std::move(f))
    {
    }
    ~TToSrgb() { cmsDeleteTransform(transform); }
    TToSrgb(const TToSrgb &) = delete;
    TToSrgb &operator=(const TToSrgb &) = delete;

    cmsHTRANSFORM transform;
    TSamples samples;
    std::unique_ptr<TMatrixShaper> fast;  // Rgb samples of a matrix-and-curves profile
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

struct TSrgbFacts {
    cmsCIEXYZ colorants[3];
    cmsToneCurve *curve;
};

const TSrgbFacts &srgbFacts()
{
    static const TSrgbFacts facts = [] {
        TSrgbFacts f;
        cmsHPROFILE s = cmsCreate_sRGBProfile();
        const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int i = 0; i < 3; ++i)
            f.colorants[i] = *static_cast<cmsCIEXYZ *>(cmsReadTag(s, tags[i]));
        f.curve = cmsDupToneCurve(static_cast<cmsToneCurve *>(cmsReadTag(s, cmsSigRedTRCTag)));
        cmsCloseProfile(s);
        return f;
    }();
    return facts;
}

const cmsTagSignature kColorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
const cmsTagSignature kCurveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

// Whether an RGB profile is sRGB in all but name: a matrix and curves whose
// colorants and tone curves match sRGB's closely enough that converting
// would move no sample by more than about half a level. Cameras and phones
// embed sRGB profiles in most of their files; these need no transform.
bool describesSrgb(cmsHPROFILE p)
{
    if (cmsGetColorSpace(p) != cmsSigRgbData || !cmsIsMatrixShaper(p))
        return false;
    const TSrgbFacts &srgb = srgbFacts();
    for (int i = 0; i < 3; ++i) {
        const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(p, kColorantTags[i]));
        const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(p, kCurveTags[i]));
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

// The tables of TMatrixShaper for an RGB matrix-and-curves profile; null
// for any other profile or when its matrix cannot be inverted.
std::unique_ptr<TMatrixShaper> matrixShaperOf(cmsHPROFILE p)
{
    if (cmsGetColorSpace(p) != cmsSigRgbData || !cmsIsMatrixShaper(p))
        return nullptr;
    auto fast = std::make_unique<TMatrixShaper>();
    double src[3][3];  // XYZ (D50) of each channel, by column
    for (int i = 0; i < 3; ++i) {
        const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(p, kColorantTags[i]));
        const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(p, kCurveTags[i]));
        if (!xyz || !curve)
            return nullptr;
        src[0][i] = xyz->X;
        src[1][i] = xyz->Y;
        src[2][i] = xyz->Z;
        for (int v = 0; v < 256; ++v)
            fast->curve[i][v] = cmsEvalToneCurveFloat(curve, float(v) / 255.0f);
    }
    const TSrgbFacts &srgb = srgbFacts();
    double m[3][3];
    for (int i = 0; i < 3; ++i) {
        m[0][i] = srgb.colorants[i].X;
        m[1][i] = srgb.colorants[i].Y;
        m[2][i] = srgb.colorants[i].Z;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-9)
        return nullptr;
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cofactor of m[c][r], over the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            fast->matrix[r][c] = float(inv[r][0] * src[0][c] + inv[r][1] * src[1][c] + inv[r][2] * src[2][c]);
    for (int k = 0; k <= TMatrixShaper::kSteps; ++k) {
        const double v = double(k) / TMatrixShaper::kSteps;
        const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
        fast->encode[k] = uchar(std::clamp(int(std::lround(e * 255.0)), 0, 255));
    }
    return fast;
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
    return std::make_shared<const TToSrgb>(t, samples,
                                           samples == TSamples::Rgb ? matrixShaperOf(source) : nullptr);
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
    if (pixels <= 0)
        return;
    if (t.fast)
        t.fast->Apply(static_cast<const uchar *>(in), static_cast<uchar *>(out), pixels);
    else
        cmsDoTransform(t.transform, in, out, cmsUInt32Number(pixels));
}

void ApplyToImage(const TToSrgb &t, QImage &image)
{
    const bool three = image.format() == QImage::Format_RGB888
                       && (t.samples == TSamples::Rgb || t.samples == TSamples::GrayAsRgb);
    const bool four = image.format() == QImage::Format_RGBA8888 && t.samples == TSamples::Rgba;
    if (image.isNull() || !(three || four))
        return;
    if (t.fast) {
        for (int y = 0; y < image.height(); ++y)
            t.fast->Apply(image.scanLine(y), image.scanLine(y), image.width());
        return;
    }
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
