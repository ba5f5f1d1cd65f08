// Feeds arbitrary bytes to the project loader as a ".kvl" file.
#include "storage/project.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
// Removed when the fuzzer exits.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = workDir().filePath(QStringLiteral("input.kvl"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(workDir().path());
    TProjectReport report;
    QString error;
    TProjectLoadOptions options;
    options.programFolder = workDir().path();
    LoadProject(app, path, &report, &error, options);
    MissingFilesText(report.missing);
    return 0;
}
