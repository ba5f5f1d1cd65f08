// Feeds arbitrary bytes to the reader of thumbnail files: the metadata
// parser on the bytes themselves, and the whole read (limits, keys and the
// picture) on them written as a file.
#include "platform/thumbpng.h"

#include "fuzzinput.h"

#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const int side : {1, 128, 1024}) {
        const TThumbPng r = ParseThumbPng(bytes, side);
        if (r.ok && (r.width < 1 || r.height < 1 || r.width > side || r.height > side))
            __builtin_trap();
    }
    const QString path = WriteFuzzInput(data, size, QStringLiteral("thumb.png"));
    if (path.isEmpty())
        return 0;
    QImage picture;
    const TThumbPng r = ReadThumbFile(path, 256, &picture);
    if (r.ok && (picture.width() != r.width || picture.height() != r.height))
        __builtin_trap();
    return 0;
}
