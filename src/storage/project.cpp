#include "storage/project.h"

#include "platform/rawnames.h"
#include "platform/safefile.h"
#include "platform/settingsstore.h"
#include "platform/sourceresolve.h"
#include "storage/codepage.h"
#include "storage/datafile.h"
#include "storage/layoutrecord.h"
#include "storage/presets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kTop;  // the section with the empty name
const QString kFiles = QStringLiteral("Files");

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Project)
};

// The part behind the last separator; names written on another system may
// use backslashes.
QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString folderPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut);
}

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// The element `i` of a stored array, or `def` where the array is missing or
// shorter than the list of pictures.
template <class T>
T element(const QByteArray &data, int i, T def)
{
    if (qint64(i + 1) * qint64(sizeof(T)) > data.size())
        return def;
    return qFromLittleEndian<T>(data.constData() + qsizetype(i) * qsizetype(sizeof(T)));
}

double doubleElement(const QByteArray &data, int i, double def)
{
    if (qint64(i + 1) * 8 > data.size())
        return def;
    const quint64 bits = element<quint64>(data, i, 0);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void appendInt(QByteArray &out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

// A folder as a string entry: in the 8-bit code page when it fits, else as
// UTF-8 (still text ended by a zero byte). A reader that takes the UTF-8 for
// code-page text finds no such folder and drops it, as it would drop "?"s.
void writeFolderText(TDataFile &df, const QString &section, const QString &ident, const QString &folder)
{
    if (codepage::canEncode(folder)) {
        df.WriteString(section, ident, folder);
        return;
    }
    df.WriteData(section, ident, folder.toUtf8() + '\0');
}

QString readFolderText(TDataFile &df, const QString &section, const QString &ident)
{
    const QString text = df.ReadString(section, ident, QString());
    if (text.isEmpty() || QFileInfo(text).isDir())
        return text;
    QByteArray raw;
    df.ReadData(section, ident, raw);
    const qsizetype end = raw.indexOf('\0');
    if (end >= 0)
        raw.truncate(end);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(raw);
    return !utf8.hasError() && QFileInfo(asUtf8).isDir() ? asUtf8 : text;
}

// How a picture's path is stored: a name that is not text (reached through
// one of our links) by its own bytes, which the code page maps one to one.
QString ProjectName(const QString &path)
{
    const QByteArray native = NativePath(path);
    return IsTextName(native) ? QFile::decodeName(native) : codepage::toUnicode(native);
}

// The file a stored name leads to when the name is bytes that are not text
// (see ProjectName): a usable path to it, else empty.
QString FileByBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty() || IsTextName(bytes))
        return QString();
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return UsablePath(bytes);
}

// A caption is one line of "Texts": line breaks would shift every caption
// behind it to the wrong picture.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A project that decodes but has lost part of its content.
struct EProjectDamaged {
    QString why;
};

// The reader was told to give up.
struct EProjectStopped {};

void readProject(const QString &fn, TProjectContent &p, const TProjectLoadOptions &options)
{
    QStringList names, texts;
    QByteArray cols, rows, rotations, zooms, hpans, vpans, pidl;
    bool havePidl = false;
    {
        const std::unique_ptr<TDataFile> df = TDataFile::OpenWithKeyDetection(fn);
        if (!df->IsComplete())
            throw EProjectDamaged{Tr::tr("it ends in the middle of an entry.")};
        p.report.version = df->ReadInteger(kTop, QStringLiteral("KvlVersion"), 1);
        p.currentdir = readFolderText(*df, kTop, QStringLiteral("CurrentDir"));
        havePidl = df->ReadData(kTop, QStringLiteral("CurrentPidl"), pidl) >= 0;
        ReadLayoutRecord(*df, kTop, p.settings);
        if (!df->ValueExists(kFiles, QStringLiteral("Filenames")))
            throw EProjectDamaged{Tr::tr("it holds no list of pictures.")};
        df->ReadStrings(kFiles, QStringLiteral("Filenames"), names);
        if (names.size() > MaxProjectPictures)
            throw EDataFileError(Tr::tr("The project holds %1 pictures; at most %2 can be laid out.")
                                     .arg(names.size())
                                     .arg(MaxProjectPictures));
        df->ReadStrings(kFiles, QStringLiteral("Texts"), texts);
        df->ReadData(kFiles, QStringLiteral("nCols"), cols);
        df->ReadData(kFiles, QStringLiteral("nRows"), rows);
        df->ReadData(kFiles, QStringLiteral("Rotateset"), rotations);
        df->ReadData(kFiles, QStringLiteral("Zoom"), zooms);
        df->ReadData(kFiles, QStringLiteral("Hpan"), hpans);
        df->ReadData(kFiles, QStringLiteral("Vpan"), vpans);

        // Every list holds one element per picture (six captions each). One
        // that runs short was cut. From version 2 on every project carries
        // all of them, written one after the other behind the picture list:
        // a missing one means the file ends early, even when the cut falls
        // exactly behind the picture list. Files of the first version may
        // lack them and read as defaults.
        struct TList {
            const char *name;
            qsizetype have, need;
            bool present;
        };
        const qsizetype n = names.size();
        const TList lists[] = {
            {"Texts", texts.size(), 6 * n, df->ValueExists(kFiles, QStringLiteral("Texts"))},
            {"nCols", cols.size() / 4, n, df->ValueExists(kFiles, QStringLiteral("nCols"))},
            {"nRows", rows.size() / 4, n, df->ValueExists(kFiles, QStringLiteral("nRows"))},
            {"Rotateset", rotations.size() / 4, n, df->ValueExists(kFiles, QStringLiteral("Rotateset"))},
            {"Zoom", zooms.size() / 8, n, df->ValueExists(kFiles, QStringLiteral("Zoom"))},
            {"Hpan", hpans.size() / 8, n, df->ValueExists(kFiles, QStringLiteral("Hpan"))},
            {"Vpan", vpans.size() / 8, n, df->ValueExists(kFiles, QStringLiteral("Vpan"))},
        };
        for (const TList &l : lists) {
            if (l.present && l.have < l.need)
                throw EProjectDamaged{Tr::tr("the list \"%1\" holds %2 of %3 entries.")
                                          .arg(QLatin1String(l.name))
                                          .arg(l.have)
                                          .arg(l.need)};
        }
        if (p.report.version >= 2)
            for (const TList &l : lists)
                if (!l.present)
                    throw EProjectDamaged{Tr::tr("the list \"%1\" is missing.").arg(QLatin1String(l.name))};
    }

    if (!p.currentdir.isEmpty() && !QFileInfo(p.currentdir).isDir())
        p.currentdir.clear();

    // The browser's folder: the stored item, else the layout's folder.
    QString folder;
    if (havePidl && DecodeFolderItem(pidl, &folder) && QFileInfo::exists(folder))
        p.browserFolder = folder;
    else
        p.browserFolder = p.currentdir;
    // Pictures inside an archive shown as a folder are not files of their own.
    const bool filesys = !p.browserFolder.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);

    if (!p.settings.ImageFilename.isEmpty() &&
        !LocateImageFile(fn, p.settings.ImageFilename, options.programFolder))
        p.report.missing.append(p.settings.ImageFilename);

    auto listed = [&options, filesys](const QString &name) {
        if (options.isPathInFileList)
            return options.isPathInFileList(name);
        if (filesys)
            return false;  // no browser: a missing file is missing
        const QString local = ResolvePathToLocalFile(name);
        return !local.isEmpty() && QFileInfo(local).isFile();
    };
    // Simple Page and Fixed Photo Size always turn pictures for the best fit.
    const bool rotateBestFit = p.settings.PageMode != pmColumnsRows || p.settings.RotateBestFit;
    const QString projectFolder = QFileInfo(fn).absolutePath();

    for (int i = 0; i < names.size(); ++i) {
        if (options.stopped && options.stopped())
            throw EProjectStopped{};
        QString name = names.at(i);
        if (filesys && !name.isEmpty() && !NeedsLocalCopy(name) && !QFileInfo(name).isFile()) {
            const QByteArray bytes = codepage::canEncode(name) ? codepage::fromUnicode(name) : QByteArray();
            const QString byBytes = FileByBytes(bytes);
            // A project moved together with its pictures finds them beside it.
            const QString beside = FileByBytes(bytes.isEmpty() ? QByteArray()
                                                               : QFile::encodeName(projectFolder) + '/'
                                                                     + codepage::fromUnicode(fileNamePart(name)));
            name = !byBytes.isEmpty() ? byBytes
                   : !beside.isEmpty() ? beside
                                       : projectFolder + QLatin1Char('/') + fileNamePart(name);
        }
        // Pictures of zip archives and web addresses are copied here (the
        // read runs on a worker); what cannot be had is missing, with why.
        const bool copied = !name.isEmpty() && NeedsLocalCopy(name);
        if (copied) {
            QString why;
            if (ResolvePathToLocalFile(name, &why).isEmpty()) {
                p.report.missing.append(names.at(i));
                if (!why.isEmpty())
                    p.report.reasons.insert(names.at(i), why);
                continue;
            }
        } else if (!name.isEmpty() && (!filesys || !QFileInfo(name).isFile()) && !listed(name)) {
            p.report.missing.append(names.at(i));
            continue;
        }
        const PPictureRec rec = p.pictures.Add(name, filesys && !copied);

        // Values as stored, kept within what the layout can use: spans of at
        // least one cell and at most the largest grid, quarter turns, zoom
        // from 1 to 4, pans within the picture.
        rec->ncols = std::clamp(element<qint32>(cols, i, 1), 1, LayoutLimits::MaxGrid);
        rec->nrows = std::clamp(element<qint32>(rows, i, 1), 1, LayoutLimits::MaxGrid);
        // A rotation that was not stored reads as 0, as a missing array of
        // the format does; one outside -1..3 is left to the best fit.
        qint32 rotation = element<qint32>(rotations, i, 0);
        if (rotation < -1 || rotation > 3)
            rotation = -1;
        rec->lastRotateSet = rotation;
        rec->rotateset = rotateBestFit && p.report.version < 2 ? -1 : rotation;
        const double zoom = doubleElement(zooms, i, 1.0);
        rec->zoomfactor = std::isfinite(zoom) && zoom >= 1.0 ? std::min(zoom, 4.0) : 1.0;
        const double h = doubleElement(hpans, i, 0.0);
        const double v = doubleElement(vpans, i, 0.0);
        rec->panHorizontal = std::isfinite(h) ? std::clamp(h, -100.0, 100.0) : 0.0;
        rec->panVertical = std::isfinite(v) ? std::clamp(v, -100.0, 100.0) : 0.0;
        auto text = [&texts, i](int k) {
            const qsizetype line = qsizetype(i) * 6 + k;
            return line < texts.size() ? texts.at(line) : QString();
        };
        rec->texth1 = text(0);
        rec->texth2 = text(1);
        rec->texth3 = text(2);
        rec->textf1 = text(3);
        rec->textf2 = text(4);
        rec->textf3 = text(5);

        // Several folders: a picture from another folder than the layout's.
        // A blank cell holds no picture and has no folder.
        if (!name.isEmpty()) {
            const QString dir = withoutTrailingSeparator(folderPart(name));
            if (p.currentdir.isEmpty())
                p.currentdir = dir;
            else if (dir != withoutTrailingSeparator(p.currentdir))
                p.multi = true;
            p.marked.append(rec->sourcefilepath);
        }
    }
}

}  // namespace

TProjectRead ReadProject(const QString &path, TProjectContent &content, QString *error,
                         const TProjectLoadOptions &options)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return prFailed;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Tr::tr("The project \"%1\" does not exist.").arg(path));
    if (!info.isFile())
        return fail(Tr::tr("\"%1\" is not a project file.").arg(path));

    try {
        readProject(info.absoluteFilePath(), content, options);
    } catch (const EProjectStopped &) {
        return prStopped;
    } catch (const EProjectDamaged &e) {
        return fail(Tr::tr("The project \"%1\" is damaged: %2").arg(path, e.why));
    } catch (const EDataFileFormatError &) {
        return fail(Tr::tr("The project \"%1\" is damaged or not a project: %2").arg(path, Tr::tr(DataFileFormatMessage)));
    } catch (const EDataFileError &e) {
        return fail(Tr::tr("The project \"%1\" cannot be opened: %2").arg(path, e.message()));
    } catch (const std::exception &e) {
        return fail(Tr::tr("The project \"%1\" cannot be opened: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    return prOk;
}

void ApplyProject(TAppState &app, TProjectContent &p, TProjectReport *report)
{
    // The cell cache points at the old records, so it goes first.
    app.cellCache.Clear(0);
    app.cellCache.ReParseNeeded();
    app.pictures.Clear();
    app.pictures.TakeAll(p.pictures);
    app.settings = p.settings;
    app.currentdir = p.currentdir;
    app.browserFolder = p.browserFolder;
    app.checkmarkfilelist = p.marked;
    app.MultiFolderMode = p.multi;
    // The settings no longer belong to a named preset.
    app.currentPresetName = QString::fromLatin1(NoPresetName);
    if (report)
        *report = p.report;
}

bool LoadProject(TAppState &app, const QString &path, TProjectReport *report, QString *error,
                 const TProjectLoadOptions &options)
{
    // Built apart from the program's state and moved in only when
    // everything could be read.
    TProjectContent p;
    if (ReadProject(path, p, error, options) != prOk)
        return false;
    ApplyProject(app, p, report);
    return true;
}

bool SaveProject(const TAppState &app, const QString &path, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = Tr::tr("The project \"%1\" could not be saved: %2").arg(path, message);
        return false;
    };
    const int n = app.pictures.Count();
    if (n > MaxProjectPictures)
        return fail(Tr::tr("it holds %1 pictures; at most %2 can be laid out.").arg(n).arg(MaxProjectPictures));
    QStringList names, texts;
    QByteArray cols, rows, rotations, zooms, hpans, vpans;
    for (int i = 0; i < n; ++i) {
        const TPictureRec &r = *app.pictures[i];
        if (r.sourcefilepath.contains(QLatin1Char('\n')) || r.sourcefilepath.contains(QLatin1Char('\r')))
            return fail(Tr::tr("the file name \"%1\" contains a line break.").arg(r.sourcefilepath));
        names << ProjectName(r.sourcefilepath);
        texts << oneLine(r.texth1) << oneLine(r.texth2) << oneLine(r.texth3) << oneLine(r.textf1)
              << oneLine(r.textf2) << oneLine(r.textf3);
        appendInt(cols, r.ncols);
        appendInt(rows, r.nrows);
        appendInt(rotations, r.rotateset);
        appendDouble(zooms, r.zoomfactor);
        appendDouble(hpans, r.panHorizontal);
        appendDouble(vpans, r.panVertical);
    }

    const QFileInfo target(path);
    if (target.isDir())
        return fail(Tr::tr("it is a folder."));
    // Built in memory over an empty temporary file beside the target, then
    // written there and renamed over the target: a crash or a full disk
    // never leaves half a project.
    RemoveStaleTemporaries(path);
    TSafeFile out(path);
    QString error2;
    if (!out.Open(&error2))
        return fail(out.SystemMessage());
    QByteArray content;
    try {
        TDataFile df(out.TempPath());
        TDataFileUpdate update(df);
        df.WriteInteger(kTop, QStringLiteral("KvlVersion"), KvlVersionCurrent);
        writeFolderText(df, kTop, QStringLiteral("CurrentDir"), app.currentdir);
        df.WriteData(kTop, QStringLiteral("CurrentPidl"), EncodeFolderItem(app.browserFolder));
        WriteLayoutRecord(df, kTop, app.settings);
        df.WriteStrings(kFiles, QStringLiteral("Filenames"), names);
        df.WriteStrings(kFiles, QStringLiteral("Texts"), texts);
        df.WriteData(kFiles, QStringLiteral("nCols"), cols);
        df.WriteData(kFiles, QStringLiteral("nRows"), rows);
        df.WriteData(kFiles, QStringLiteral("Rotateset"), rotations);
        df.WriteData(kFiles, QStringLiteral("Zoom"), zooms);
        df.WriteData(kFiles, QStringLiteral("Hpan"), hpans);
        df.WriteData(kFiles, QStringLiteral("Vpan"), vpans);
        content = df.UpdatedContent();
    } catch (const EDataFileError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    if (!out.Write(content, &error2) || !out.Commit(&error2))
        return fail(out.SystemMessage());
    return true;
}

QString MissingFilesText(const QStringList &missing)
{
    if (missing.isEmpty())
        return QString();
    if (missing.size() == 1)
        return Tr::tr("Could not find the file %1").arg(fileNamePart(missing.first()));
    return Tr::tr("%1 files could not be found").arg(missing.size()) + QLatin1Char(':') + QLatin1Char('\n') +
           missing.join(QLatin1Char('\n'));
}
