#include "storage/presets.h"

#include "storage/datafile.h"
#include "storage/layoutrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr QLatin1StringView PresetFile("presets.dat");

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Presets)
};

QString programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString presetFileOf(TAppState &app)
{
    if (app.presetFileName.isEmpty())
        LoadPresetList(app);
    return app.presetFileName;
}

void sortNames(QStringList &names)
{
    names.sort(Qt::CaseInsensitive);
}

// Copies `from` to `to` without ever replacing an existing `to` and without
// leaving a half-copied file under the final name.
void copyNew(const QString &from, const QString &to)
{
    const QString temp = to + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(from, temp))
        return;  // a shipped file we cannot copy is as good as none
    QFile(temp).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(temp, to))  // refuses to overwrite
        QFile::remove(temp);
}

// The file name part of a path written on any system.
// Runs `fn` over the preset file `fileName`; a file that does not decode is
// reported with its name.
template <class Fn> void withPresetFile(const QString &fileName, Fn &&fn)
{
    try {
        fn();
    } catch (const EDataFileFormatError &) {
        throw EDataFileFormatError(Tr::tr("The preset file “%1” is damaged: %2")
                                       .arg(QDir::toNativeSeparators(fileName), Tr::tr(DataFileFormatMessage)));
    }
}

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace

QString DefaultPresetFolder()
{
    // The program names its organisation "Orvelan" and itself "Sheetcrafter"
    // at start, which makes this ~/.local/share/Orvelan/Sheetcrafter.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList ShippedPresetFiles()
{
    QStringList files;
    const QString exeDir = programFolder();
    if (!exeDir.isEmpty())
        files << exeDir + u'/' + PresetFile;
    // Installed data folders (/usr/share/..., /usr/local/share/...), without
    // the user's own one.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    const QString own = DefaultPresetFolder();
    for (const QString &dir : dirs)
        if (dir != own)
            files << dir + u'/' + PresetFile;
    return files;
}

void LoadPresetList(TAppState &app, const QString &folder, const QStringList &shipped)
{
    QString dir = folder.isEmpty() ? DefaultPresetFolder() : folder;
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(QDir::separator())))
        dir.chop(1);
    if (!QDir().mkpath(dir))
        throw EDataFileError(Tr::tr("Cannot create the folder “%1”.").arg(QDir::toNativeSeparators(dir)));
    const QString fileName = dir + u'/' + PresetFile;

    if (!QFileInfo::exists(fileName)) {
        for (const QString &candidate : shipped) {
            if (QFileInfo(candidate).isFile()) {
                copyNew(candidate, fileName);
                break;
            }
        }
    }

    QStringList names;
    withPresetFile(fileName, [&] {
        auto file = TDataFile::OpenWithKeyDetection(fileName);
        file->GetSectionNames(names, Qt::CaseInsensitive);
    });
    names.removeAll(QString());  // the project section has no place among presets
    if (!names.contains(QLatin1String(NoPresetName), Qt::CaseInsensitive))
        names.append(QLatin1String(NoPresetName));
    sortNames(names);

    app.presetFileName = fileName;
    app.presetNames = names;
}

void ApplyPreset(TAppState &app, const QString &name, std::optional<TPageMode> preselectedMode)
{
    const QString fileName = presetFileOf(app);
    TLayoutSettings s = app.settings;
    withPresetFile(fileName, [&] {
        auto file = TDataFile::OpenWithKeyDetection(fileName);
        ReadLayoutRecord(*file, name, s, preselectedMode);
    });
    // When the image is not found, the setting stays as stored.
    LocateImageFile(fileName, s.ImageFilename);
    app.settings = std::move(s);
    app.currentPresetName = name;
    app.cellCache.ReParseNeeded();
}

void StorePreset(TAppState &app, const QString &name)
{
    QString error;
    if (!TDataFile::CheckName(name, &error))
        throw EDataFileError(error);
    const QString fileName = presetFileOf(app);
    withPresetFile(fileName, [&] {
        auto file = TDataFile::OpenWithKeyDetection(fileName);
        WriteLayoutRecord(*file, name, app.settings);
    });
    if (!app.presetNames.contains(name, Qt::CaseInsensitive)) {
        app.presetNames.append(name);
        sortNames(app.presetNames);
    }
}

void RemovePreset(TAppState &app, const QString &name)
{
    const QString fileName = presetFileOf(app);
    withPresetFile(fileName, [&] {
        TDataFile file(fileName);
        try {
            file.DeleteSection(name);
        } catch (const EDataFileFormatError &) {
            file.SetCodeKey(QByteArray(DataFileKey));
            file.DeleteSection(name);
        }
    });
    if (name.compare(QLatin1String(NoPresetName), Qt::CaseInsensitive) != 0) {
        for (qsizetype i = app.presetNames.size() - 1; i >= 0; --i)
            if (app.presetNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                app.presetNames.removeAt(i);
    }
}

bool LocateImageFile(const QString &referenceFile, QString &imageFilename, const QString &programDir)
{
    if (imageFilename.isEmpty())
        return false;
    if (QFileInfo(imageFilename).isFile())
        return true;
    const QString name = fileNamePart(imageFilename);
    if (name.isEmpty())
        return false;
    const QString exeDir = programDir.isEmpty() ? programFolder() : programDir;
    for (const QString &dir : {QFileInfo(referenceFile).absolutePath(), exeDir}) {
        if (dir.isEmpty())
            continue;
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            imageFilename = candidate;
            return true;
        }
    }
    return false;
}
