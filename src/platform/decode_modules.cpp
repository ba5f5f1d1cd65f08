/*
 * Keeps one object for each optional decoder module, each built by its getter on first call, and
 * turns an open picture file into the reader interface those modules read through.
 */
#include "platform/decode_modules.h"
#include "platform/modules/heifapi.h"
#include "platform/modules/jp2api.h"
#include "platform/modules/magickapi.h"
#include <QtGlobal>

namespace decode {

const TLazyModule &HeifModule()
{
    // A function-local static, so it is constructed once, on the first call, and C++ makes that
    // first construction thread-safe.
    static const TLazyModule module("sc_heif", "sc_heif_module", kScHeifVersion, sizeof(ScHeifApi),
                                    QT_TRANSLATE_NOOP("Modules", "the HEIF decoder module"));
    return module;
}

const TLazyModule &Jp2Module()
{
    static const TLazyModule module("sc_jp2", "sc_jp2_module", kScJp2Version, sizeof(ScJp2Api),
                                    QT_TRANSLATE_NOOP("Modules", "the JPEG 2000 module"));
    return module;
}

const TLazyModule &MagickModule()
{
    static const TLazyModule module("sc_magick", "sc_magick_module", kScMagickVersion, sizeof(ScMagickApi),
                                    QT_TRANSLATE_NOOP("Modules", "the ImageMagick module"));
    return module;
}

ScReader ReaderOf(const TPictureFile &file)
{
    // The const_cast exists only because the reader's user pointer is not const; the callback
    // casts it back to const and only reads. The reader keeps the file's address and the size
    // taken now, so the file has to outlive it.
    return ScReader{const_cast<TPictureFile *>(&file), file.size(),
                    [](void *user, int64_t offset, void *buffer, int64_t length) -> int64_t {
                        return static_cast<const TPictureFile *>(user)->readAt(offset, buffer, length);
                    }};
}

}  // namespace decode
