#pragma once
// Large PNG pictures read a row at a time and reduced while they are read,
// so a scan far larger than the per-decode memory limit still decodes into
// a bitmap of about the size it is drawn at.
#include "platform/decode_common.h"

namespace decode {

// Bytes a reduced read of a width x height PNG by `factor` holds at its peak.
qint64 ReducedPngBytes(int width, int height, int factor);

// The PNG in `file` reduced by `factor` (1, 2, 4 or 8): every pixel the
// rounded mean of its factor x factor block, as ReduceRgb888 gives it from
// the whole picture; transparent parts blended onto `paper`. Null for a
// damaged file, an interlaced one (its rows do not arrive in order), or
// when memory runs out.
// With colour management on, its colours are turned into sRGB as
// PngColourProfile describes them.
QImage DecodePngReduced(const TPictureFile &file, int factor, TColor paper);

// The colour profile that describes a PNG's colours: its iCCP chunk, or one
// built from its cHRM and gAMA chunks. Empty when it has neither, when it
// declares sRGB, or when the chunks cannot be read.
QByteArray PngColourProfile(const TPictureFile &file);

}  // namespace decode
