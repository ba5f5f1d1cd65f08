// Feeds arbitrary bytes to the data-file reader as a file on disk and reads
// every entry it finds.
#include "storage/datafile.h"

#include <QBuffer>
#include "fuzzinput.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteFuzzInput(data, size, QStringLiteral("input.dat"));
    if (path.isEmpty())
        return 0;
    try {
        const std::unique_ptr<TDataFile> df = TDataFile::OpenWithKeyDetection(path);
        df->SectionCount();
        QStringList sections;
        df->GetSectionNames(sections);
        // Every entry is read once, with a typed read chosen by its place
        // in the file: each walk of the file costs a pass over it, and the
        // typed reads differ only in how they take the bytes apart.
        int k = 0;
        for (const QString &section : sections) {
            QStringList idents;
            df->GetValueNames(section, idents);
            for (const QString &ident : idents) {
                switch (k++ % 7) {
                case 0: {
                    QByteArray bytes;
                    df->ReadData(section, ident, bytes);
                    break;
                }
                case 1: {
                    QBuffer buffer;
                    buffer.open(QIODevice::ReadWrite);
                    df->ReadStream(section, ident, buffer);
                    break;
                }
                case 2:
                    df->ReadString(section, ident, QString());
                    break;
                case 3:
                    df->ReadInteger(section, ident, 0);
                    break;
                case 4:
                    df->ReadDouble(section, ident, 0.0);
                    break;
                case 5:
                    df->ReadBoolean(section, ident, false);
                    break;
                default: {
                    QStringList lines;
                    df->ReadStrings(section, ident, lines);
                    break;
                }
                }
            }
        }
        df->ValueExists(sections.value(0), QStringLiteral("$test"));
    } catch (const EDataFileError &) {
        // A refused file is a correct answer.
    }
    return 0;
}
