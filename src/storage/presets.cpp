#include "storage/presets.h"

#include "storage/datafile.h"
#include "storage/layoutrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

// The preset file as far as it is sound. A damaged file (cut short by a full
// disk or a crash, or changed by hand) is read only up to the damage, from a
// private copy of that part; the presets there stay usable, the one the
// damage falls into is not, and the file itself is left as it is.
struct TPresetSource {
    std::unique_ptr<TDataFile> file;
    std::unique_ptr<QTemporaryFile> soundCopy;
    QString damage;             // the message telling of the damage; empty when sound
    QStringList damagedPresets;  // the presets the damage falls into
    qint64 soundEnd = 0;

    bool isDamaged(const QString &name) const { return damagedPresets.contains(name, Qt::CaseInsensitive); }
};

TPresetSource openPresets(const QString &fileName)
{
    TPresetSource src;
    src.file = TDataFile::OpenWithKeyDetection(fileName);
    const TDataFileDamage d = src.file->FindDamage();
    if (!d.damaged)
        return src;
    if (d.soundEnd == 0)
        throw EDataFileFormatError();  // nothing of it is a preset file; it is left alone
    src.soundEnd = d.soundEnd;
    // A header that decodes names the preset it began; otherwise the entry
    // before the damage may be the one whose count was changed.
    const QString hit = d.entryKnown ? d.entrySection : d.lastSoundSection;
    if (!hit.isEmpty())
        src.damagedPresets << hit;
    const QString where = QDir::toNativeSeparators(fileName);
    src.damage = hit.isEmpty()
                     ? Tr::tr("The preset file “%1” is damaged from byte %2 on; what follows cannot be read.")
                           .arg(where)
                           .arg(d.soundEnd)
                     : Tr::tr("The preset file “%1” is damaged from byte %2 on: the preset “%3” is incomplete, and "
                          "what follows it cannot be read.")
                           .arg(where)
                           .arg(d.soundEnd)
                           .arg(hit);
    QFile original(fileName);
    auto copy = std::make_unique<QTemporaryFile>();
    if (!original.open(QIODevice::ReadOnly) || !copy->open()
        || copy->write(original.read(d.soundEnd)) != d.soundEnd || !copy->flush())
        throw EDataFileError(src.damage);
    const QByteArray key = src.file->CodeKey();
    src.file = std::make_unique<TDataFile>(copy->fileName());
    src.file->SetCodeKey(key);
    src.soundCopy = std::move(copy);
    return src;
}

// Before the user's own change is written to a damaged preset file, the
// file is kept beside it as it was, and its sound part becomes the file.
void replaceDamaged(const QString &fileName, const TPresetSource &src)
{
    const QString kept = fileName + QStringLiteral(".damaged");
    QFile::remove(kept);
    QFile original(fileName);
    QByteArray sound;
    if (original.open(QIODevice::ReadOnly))
        sound = original.read(src.soundEnd);
    original.close();
    if (sound.size() != src.soundEnd || !QFile::copy(fileName, kept))
        throw EDataFileError(Tr::tr("The damaged preset file “%1” could not be kept as “%2”.")
                                 .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(kept)));
    QTemporaryFile next(fileName + QStringLiteral(".XXXXXX"));
    if (!next.open() || next.write(sound) != sound.size() || !next.flush())
        throw EDataFileError(next.errorString());
    next.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    next.close();
    {
        // What the sound part holds of the damaged preset goes as well.
        TDataFile part(next.fileName());
        part.SetCodeKey(src.file->CodeKey());
        for (const QString &name : src.damagedPresets)
            part.DeleteSection(name);
    }
    if (std::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
        throw EDataFileError(Tr::tr("Cannot replace “%1”: %2")
                                 .arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(errno))));
    next.setAutoRemove(false);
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

QString LoadPresetList(TAppState &app, const QString &folder, const QStringList &shipped)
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
    QString damage;
    withPresetFile(fileName, [&] {
        const TPresetSource src = openPresets(fileName);
        src.file->GetSectionNames(names, Qt::CaseInsensitive);
        for (const QString &lost : src.damagedPresets)
            names.removeAll(lost);
        damage = src.damage;
    });
    names.removeAll(QString());  // the project section has no place among presets
    if (!names.contains(QLatin1String(NoPresetName), Qt::CaseInsensitive))
        names.append(QLatin1String(NoPresetName));
    sortNames(names);

    app.presetFileName = fileName;
    app.presetNames = names;
    return damage;
}

void ApplyPreset(TAppState &app, const QString &name, std::optional<TPageMode> preselectedMode)
{
    const QString fileName = presetFileOf(app);
    TLayoutSettings s = app.settings;
    withPresetFile(fileName, [&] {
        const TPresetSource src = openPresets(fileName);
        // In a damaged file a preset that is not found may be one the damage
        // took; only the unnamed one falls back to the initial layout.
        if (!src.damage.isEmpty()
            && (src.isDamaged(name)
                || (name.compare(QLatin1String(NoPresetName), Qt::CaseInsensitive) != 0
                    && !src.file->SectionExists(name))))
            throw EDataFileError(src.damage);
        ReadLayoutRecord(*src.file, name, s, preselectedMode);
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
    bool written = true;
    withPresetFile(fileName, [&] {
        const TPresetSource src = openPresets(fileName);
        if (!src.damage.isEmpty()) {
            // The unnamed preset is stored on the program's own account; a
            // damaged file is only replaced when the user saves a preset.
            if (name.compare(QLatin1String(NoPresetName), Qt::CaseInsensitive) == 0) {
                written = false;
                return;
            }
            replaceDamaged(fileName, src);
        }
        auto file = TDataFile::OpenWithKeyDetection(fileName);
        WriteLayoutRecord(*file, name, app.settings);
    });
    if (!written)
        return;
    if (!app.presetNames.contains(name, Qt::CaseInsensitive)) {
        app.presetNames.append(name);
        sortNames(app.presetNames);
    }
}

void RemovePreset(TAppState &app, const QString &name)
{
    const QString fileName = presetFileOf(app);
    withPresetFile(fileName, [&] {
        {
            const TPresetSource src = openPresets(fileName);
            if (!src.damage.isEmpty())
                replaceDamaged(fileName, src);
        }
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
