// Feeds arbitrary bytes to the project loader as a ".kvl" file.
#include "storage/project.h"

#include "fuzzinput.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

// Each run gets a fresh application state, so nothing the loader changes carries over from one
// input to the next.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The loader takes a path, so the input is written as input.kvl in the scratch folder. An
    // empty path means the write failed, and that input is skipped.
    const QString path = WriteFuzzInput(data, size, QStringLiteral("input.kvl"));
    if (path.isEmpty())
        return 0;
    TAppState app;
    // The settings paths and the program folder both point into the scratch folder, which is
    // removed when the fuzzer exits.
    app.settingsPaths = TSettingsPaths::InFolder(FuzzWorkDir().path());
    TProjectReport report;
    QString error;
    TProjectLoadOptions options;
    options.programFolder = FuzzWorkDir().path();
    // The return value and error text go unchecked: any outcome of the load is accepted.
    LoadProject(app, path, &report, &error, options);
    // This also runs the text builder on whatever the report lists as missing, even after a failed
    // load.
    MissingFilesText(report.missing);
    return 0;
}
