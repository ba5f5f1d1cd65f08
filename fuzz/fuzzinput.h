#pragma once
// What the fuzz targets share: an application object, a scratch folder that
// is removed when the fuzzer exits, and the input written there as a file
// (the readers under test take paths, as they do in the program).
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

inline QTemporaryDir &FuzzWorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

inline void FuzzInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    FuzzWorkDir();
}

// Writes the input under `name` in the scratch folder; empty on failure.
inline QString WriteFuzzInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = FuzzWorkDir().filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
