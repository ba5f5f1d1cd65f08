/*
 * Decodes HEIF pictures through a module loaded at run time. THeifSession loads the module's
 * function table, opens one file through a reader and closes it when destroyed; each entry point
 * makes its queries through one session. ReadHeifHeader reports the size, bit depth and sample
 * count. DecodeHeif has the module decode an interleaved 8-bit plane, flattens any alpha onto the
 * paper colour and, when colour management is on, converts to sRGB through the file's ICC profile
 * or a profile built from its colour description.
 */
#include "platform/decode_heif.h"
#include "platform/colour.h"
#include "platform/decode_modules.h"
#include "platform/modules/heifapi.h"

namespace decode {
namespace {

// Each side is capped; the area is checked by the caller.
constexpr int32_t kMaxSide = 65535;

// A session of the module over one file, closed with it.
class THeifSession {
public:
    // m_reader is built before the module is fetched; the session stays null when the module is
    // missing or open fails, and ok() then reports false.
    THeifSession(const TPictureFile &file, QString *error) : m_reader(ReaderOf(file))
    {
        m_api = HeifModule().Get<ScHeifApi>(error);
        if (m_api)
            m_session = m_api->open(&m_reader, kMaxSide);
    }
    ~THeifSession()
    {
        if (m_session)
            m_api->close(m_session);
    }
    THeifSession(const THeifSession &) = delete;
    THeifSession &operator=(const THeifSession &) = delete;

    bool ok() const { return m_session != nullptr; }
    const ScHeifApi *api() const { return m_api; }
    void *session() const { return m_session; }

private:
    ScReader m_reader;
    const ScHeifApi *m_api = nullptr;
    void *m_session = nullptr;
};

// The profile the picture's colours are described by: its own ICC
// profile, or one made from its video description. High dynamic range
// curves (PQ, HLG) are left as they are.
QByteArray colourProfileOf(const THeifSession &s)
{
    ScHeifColour c{};
    // When the colour query fails, an empty profile is returned.
    if (!s.api()->colour(s.session(), &c))
        return QByteArray();
    // An embedded ICC profile takes precedence over the primaries and transfer code.
    if (c.icc)
        return QByteArray(reinterpret_cast<const char *>(c.icc), qsizetype(c.iccSize));
    colour::TTransfer transfer;
    switch (c.transfer) {
    case 1: case 2: case 6: case 13: case 14: case 15:  // BT.709, unspecified, BT.601, sRGB, BT.2020
        transfer = colour::TTransfer::Srgb;
        break;
    case 4: transfer = colour::TTransfer::Gamma22; break;
    case 5: transfer = colour::TTransfer::Gamma28; break;
    case 8: transfer = colour::TTransfer::Linear; break;
    default: return QByteArray();
    }
    const double white[2] = {c.white[0], c.white[1]};
    double primaries[6];
    for (int i = 0; i < 6; ++i)
        primaries[i] = c.primaries[i];
    return colour::ProfileFromPrimaries(white, primaries, transfer);
}

}  // namespace

THeifHeader ReadHeifHeader(const TPictureFile &file)
{
    THeifHeader h;
    THeifSession s(file, nullptr);
    ScHeifInfo info{};
    if (!s.ok() || !s.api()->info(s.session(), &info))
        return h;
    // The stored size is preferred, and the displayed size is used only when the stored one is not
    // positive.
    h.width = info.storedWidth;
    h.height = info.storedHeight;
    if (h.width <= 0 || h.height <= 0) {
        h.width = info.width;
        h.height = info.height;
    }
    // 8 bits is assumed when the module reports no luma depth.
    h.bitsPerSample = info.lumaBits > 0 ? info.lumaBits : 8;
    h.samplesPerPixel = info.alpha ? 4 : 3;
    h.ok = h.width > 0 && h.height > 0;
    return h;
}

QImage DecodeHeif(const TPictureFile &file, TColor paper, QString *error)
{
    THeifSession s(file, error);
    ScHeifInfo info{};
    if (!s.ok() || !s.api()->info(s.session(), &info))
        return QImage();
    const qint64 w = info.width;
    const qint64 h = info.height;
    // Decoded planes (4:2:0 or 4:4:4), the interleaved copy and the result.
    if (w <= 0 || h <= 0 || w * h * 8 > kMaxWorkingBytes)
        return QImage();
    ScHeifPlane plane{};
    // The plane is released on this failure path as well as after a successful decode.
    if (!s.api()->decode(s.session(), info.alpha, &plane)) {
        s.api()->releasePlane(&plane);
        return QImage();
    }
    colour::TTransform toSrgb;
    if (colour::Enabled())
        toSrgb = colour::TransformToSrgb(colourProfileOf(s),
                                         plane.alpha ? colour::TSamples::Rgba : colour::TSamples::Rgb);
    QImage out;
    // A stride too short for a full row leaves `out` null, and a null image is returned.
    if (plane.width > 0 && plane.height > 0 && plane.stride >= plane.width * (plane.alpha ? 4 : 3)) {
        // The QImage wraps the plane's memory without copying it.
        const QImage view(plane.data, plane.width, plane.height, plane.stride,
                          plane.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        out = ToOpaqueRgb888(view, paper, plane.alpha ? toSrgb.get() : nullptr);
        // If ToOpaqueRgb888 handed back the view itself, the result is copied, because the plane's
        // memory is released below.
        if (out.constBits() == view.constBits())
            out = view.copy();
        // An opaque picture is converted after flattening; with alpha, the transform was passed to
        // ToOpaqueRgb888 instead.
        if (toSrgb && !plane.alpha)
            colour::ApplyToImage(*toSrgb, out);
    }
    s.api()->releasePlane(&plane);
    return out;
}

}  // namespace decode
