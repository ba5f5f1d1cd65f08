/*
 * Decodes JPEG 2000 files and bare codestreams through a module loaded at run time. TJp2Session
 * opens the file and reads its header into an image description. DecodeJp2 picks a power-of-two
 * reduction from the requested size and the memory limit, has the module decode at that level,
 * then samples every component at each output pixel through TChannel, which scales values to 8
 * bits and stretches subsampled components. CMYK, YCC, grey and RGB become RGB888, alpha is
 * blended onto the paper colour, and a carried ICC profile converts the result to sRGB.
 */
#include "platform/decode_jp2.h"
#include "platform/colour.h"
#include "platform/decode_modules.h"
#include "platform/modules/jp2api.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <QThread>

namespace decode {
namespace {

// A session of the module over one file (its header read), closed with it.
class TJp2Session {
public:
    TJp2Session(const TPictureFile &file, bool codestream, QString *error) : m_reader(ReaderOf(file))
    {
        m_api = Jp2Module().Get<ScJp2Api>(error);
        if (!m_api)
            return;
        // Code blocks decode in parallel when the library was built with
        // threads; a few are enough, as the export already decodes several
        // pictures at once.
        m_session = m_api->open(&m_reader, codestream, std::clamp(QThread::idealThreadCount(), 1, 4));
        if (m_session)
            m_api->info(m_session, &m_image);
    }
    ~TJp2Session()
    {
        if (m_session)
            m_api->close(m_session);
    }
    TJp2Session(const TJp2Session &) = delete;
    TJp2Session &operator=(const TJp2Session &) = delete;

    bool ok() const { return m_session != nullptr; }
    const ScJp2Image &image() const { return m_image; }
    bool decode(int level) { return m_api->decode(m_session, level, &m_image); }

private:
    ScReader m_reader;
    const ScJp2Api *m_api = nullptr;
    void *m_session = nullptr;
    ScJp2Image m_image{};
};

// One component's value at an output pixel, scaled to 8 bits.
struct TChannel {
    const ScJp2Component *comp = nullptr;
    int shift = 0;   // > 0: right shift, < 0: left shift
    int offset = 0;  // added to signed data
    // Nearest sample: a half-width component (cw=50, w=100) maps x=99 to 49. Precision 12 shifts
    // right by 4, while precision 4 shifts left by 4, so 15 becomes 240; negative values clamp to
    // 0 and large ones to 255.
    int value(qint64 x, qint64 y, int w, int h) const
    {
        const qint64 cw = comp->width, chh = comp->height;
        const qint64 cx = std::min<qint64>(x * cw / w, cw - 1);
        const qint64 cy = std::min<qint64>(y * chh / h, chh - 1);
        qint64 v = std::max<qint64>(qint64(comp->data[cy * cw + cx]) + offset, 0);
        v = shift >= 0 ? v >> shift : v << -shift;
        return int(std::min<qint64>(v, 255));
    }
};

uchar clamp8(double v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

}  // namespace

TJp2Header ReadJp2Header(const TPictureFile &file, bool codestream)
{
    TJp2Header h;
    TJp2Session s(file, codestream, nullptr);
    if (!s.ok())
        return h;
    const ScJp2Image &img = s.image();
    h.ok = true;
    h.width = int(img.x1 - img.x0);
    h.height = int(img.y1 - img.y0);
    h.components = int(img.components);
    h.precision = int(img.comps[0].precision);
    return h;
}

TJp2Picture DecodeJp2(const TPictureFile &file, bool codestream, int hintW, int hintH, TColor paper,
                      QString *error)
{
    TJp2Picture result;
    TJp2Session s(file, codestream, error);
    if (!s.ok())
        return result;
    const qint64 w = s.image().x1 - s.image().x0;
    const qint64 h = s.image().y1 - s.image().y0;
    if (w > INT_MAX || h > INT_MAX || w * h > kMaxSourcePixels)
        return result;

    // The largest reduction is limited by the fewest resolution levels and capped at 8; for
    // example, minResolutions 3 gives 4.
    const int maxFactor = 1 << std::min(s.image().minResolutions - 1, 3);
    const int comps = int(std::min<uint32_t>(s.image().components, 4));
    // OpenJPEG keeps a 32-bit sample per component and pixel, then the
    // 24-bit result is built.
    auto bytesAt = [&](int f) { return qint64(ReducedSide(int(w), f)) * ReducedSide(int(h), f) * (4 * comps + 3); };
    // The reduction starts from the requested size and doubles until the working memory fits or
    // maxFactor is reached; if it still does not fit, the result is empty.
    int factor = ChooseReduction(int(w), int(h), hintW, hintH, maxFactor);
    while (factor < maxFactor && bytesAt(factor) > kMaxWorkingBytes)
        factor *= 2;
    if (bytesAt(factor) > kMaxWorkingBytes)
        return result;
    int level = 0;
    // The level is log2 of the factor, so 4 gives level 2.
    while ((1 << level) < factor)
        ++level;
    if (!s.decode(level))
        return result;
    const ScJp2Image &img = s.image();

    // Precision from 1 to 31 keeps TChannel's shifts and the signed offset within an int.
    for (int c = 0; c < comps; ++c)
        if (!img.comps[c].data || img.comps[c].width == 0 || img.comps[c].height == 0
            || img.comps[c].precision == 0 || img.comps[c].precision > 31)
            return result;
    // The output size is taken from the first component after reduction; other components are
    // stretched to it.
    const int ow = int(img.comps[0].width);
    const int oh = int(img.comps[0].height);
    TChannel ch[4];
    for (int c = 0; c < comps; ++c) {
        ch[c].comp = &img.comps[c];
        ch[c].shift = int(img.comps[c].precision) - 8;
        // Signed data is offset by half its range, so an 8-bit -128 becomes 0.
        ch[c].offset = img.comps[c].isSigned ? 1 << (img.comps[c].precision - 1) : 0;
    }
    const bool cmyk = img.colourSpace == ScJp2Cmyk && comps == 4;
    const bool ycc = (img.colourSpace == ScJp2Sycc || img.colourSpace == ScJp2Eycc) && comps >= 3;
    const int colourComps = comps >= 3 ? 3 : 1;
    int alphaComp = -1;
    if (!cmyk) {
        for (int c = 0; c < comps; ++c)
            if (img.comps[c].isAlpha)
                alphaComp = c;
        // With no marked alpha, the last of two or four components is taken as alpha (grey plus
        // alpha, or RGB plus alpha).
        if (alphaComp < 0 && (comps == 2 || comps == 4))
            alphaComp = comps - 1;
    }
    // The paper colour holds red in its low byte, then green, then blue.
    const int pr = int(paper & 0xFF), pg = int((paper >> 8) & 0xFF), pb = int((paper >> 16) & 0xFF);

    QImage out(ow, oh, QImage::Format_RGB888);
    if (out.isNull())
        return result;
    for (int y = 0; y < oh; ++y) {
        uchar *d = out.scanLine(y);
        for (int x = 0; x < ow; ++x, d += 3) {
            int r, g, b;
            if (cmyk) {
                // Plain CMYK inversion with no profile: C=0 and K=0 give red 255, and K=255 gives
                // black.
                const int k = 255 - ch[3].value(x, y, ow, oh);
                r = (255 - ch[0].value(x, y, ow, oh)) * k / 255;
                g = (255 - ch[1].value(x, y, ow, oh)) * k / 255;
                b = (255 - ch[2].value(x, y, ow, oh)) * k / 255;
            } else if (colourComps == 3) {
                r = ch[0].value(x, y, ow, oh);
                g = ch[1].value(x, y, ow, oh);
                b = ch[2].value(x, y, ow, oh);
                if (ycc) {
                    // Full-range YCbCr to RGB, on chroma already stretched to the output size.
                    const double yy = r, cb = g - 128.0, cr = b - 128.0;
                    r = clamp8(yy + 1.402 * cr);
                    g = clamp8(yy - 0.344136 * cb - 0.714136 * cr);
                    b = clamp8(yy + 1.772 * cb);
                }
            } else {
                r = g = b = ch[0].value(x, y, ow, oh);
            }
            if (alphaComp >= 0) {
                const int a = ch[alphaComp].value(x, y, ow, oh);
                // Each channel is blended with the paper colour's matching channel by alpha `a`.
                r = BlendChannel(r, a, pr);
                g = BlendChannel(g, a, pg);
                b = BlendChannel(b, a, pb);
            }
            d[0] = uchar(r);
            d[1] = uchar(g);
            d[2] = uchar(b);
        }
    }
    // Colours described by a profile are turned into sRGB (CMYK ones stay
    // the plain conversion above).
    if (colour::Enabled() && img.icc && !cmyk) {
        const QByteArray icc(reinterpret_cast<const char *>(img.icc), qsizetype(img.iccSize));
        // Grey pictures were written as three equal channels, so the transform takes grey samples
        // stored as RGB.
        if (const colour::TTransform t = colour::TransformToSrgb(
                icc, colourComps == 3 ? colour::TSamples::Rgb : colour::TSamples::GrayAsRgb))
            colour::ApplyToImage(*t, out);
    }
    result.image = out;
    // The factor actually used is returned, since it can exceed the one the hint asked for.
    result.reduction = factor;
    return result;
}

}  // namespace decode
