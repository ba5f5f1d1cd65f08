#pragma once
// The loadable modules behind the decoders and encoders of rarer formats
// and the PDF rewriter (platform/lazylib.h), one object each, loaded on
// first use.
#include "platform/decode_common.h"
#include "platform/lazylib.h"
#include "platform/modules/moduleapi.h"

struct ScHeifApi;

namespace decode {

const TLazyModule &HeifModule();
const TLazyModule &Jp2Module();
const TLazyModule &MagickModule();

// A reader over an open picture file, for the modules.
ScReader ReaderOf(const TPictureFile &file);

}  // namespace decode
