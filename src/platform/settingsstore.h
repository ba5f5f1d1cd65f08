#pragma once
// Where the program keeps what it remembers between runs, and typed access
// to it.
//
// Two INI files stand for the two settings keys: the product's own file and a
// file shared by all programs of the maker (thumbnail cache, language, "do not
// show again" choices). Sections are the sub-keys, idents the value names.
//
// Reads are tolerant: a value written by hand or by an older version may be
// a number or a text, a boolean may be "1"/"0", a number or "true"/"false",
// and anything unreadable gives the caller's default. Nothing here ever fails
// on a read.
#include "base/basetypes.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The files behind the two keys and the folder that holds caches. Tests point
// all three into a temporary folder.
struct TSettingsPaths {
    QString product;    // ~/.config/Orvelan/Sheetcrafter.conf
    QString shared;     // ~/.config/Orvelan/Shared.conf
    QString cacheRoot;  // ~/.cache

    // The user's real files (XDG config and cache folders).
    static TSettingsPaths Defaults();
    // All three below one folder.
    static TSettingsPaths InFolder(const QString &folder);
};

// Scaling filter of the browser's preview and of the viewer.
enum TResampleFilter {
    rfNearest = 0,     // "Fast": no filtering
    rfFastLinear = 1,  // "Normal"
    rfLinear = 2,      // "Best"
};

// The preferences read once at start.
struct TPreferences {
    bool ShowPicture = true;
    bool ShowFilename = true;
    bool ShowFileData = true;
    bool ShowPrintMark = true;
    bool Reduce = true;
    bool Magnify = false;
    bool ResetZoom = false;
    bool MouseWheelZoom = true;
    bool MultiMonitor = false;
    int ResampleQuality = 1;  // 0 Fast, 1 Normal, 2 Best
    bool EnableCMS = true;
    int ThumbWidth = 130;
    int ThumbHeight = 130;
    double ThumbAspect = 1.0;  // height / width
    bool ThumbsHideCaptions = false;
    bool ThumbsQuality = false;
    bool SpecificFolder = false;
    QString StartupFolder;
    bool DoubleClickViewer = true;
    bool CacheSingleFile = true;
    QString CacheFileLocation;  // with a trailing '/'

    // Derived at load: the filter for ResampleQuality.
    TResampleFilter ResampleFilter = rfFastLinear;

    bool operator==(const TPreferences &) const = default;
};

// One open settings file. Open it for a routine, read or write what the
// routine needs, and let it go: changes are written when the store is
// destroyed (or at Flush), atomically, through a temporary file.
class TSettingsStore {
public:
    explicit TSettingsStore(const QString &fileName);
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore &) = delete;
    TSettingsStore &operator=(const TSettingsStore &) = delete;

    QString FileName() const { return m_fileName; }

    bool ValueExists(const QString &section, const QString &ident) const;
    QStringList Idents(const QString &section) const;

    // A number or a decimal text; anything else (or a number outside 32 bits)
    // gives `def`.
    int ReadInteger(const QString &section, const QString &ident, int def) const;
    // Read as an integer, non-zero meaning true; "true"/"false" accepted.
    bool ReadBool(const QString &section, const QString &ident, bool def) const;
    // A decimal text (C locale) or 8 bytes of a little-endian double.
    // Infinities and NaN give `def`.
    double ReadFloat(const QString &section, const QString &ident, double def) const;
    // Days since 30 December 1899, the time of day as the fraction.
    TDateTime ReadDate(const QString &section, const QString &ident, TDateTime def) const;
    QString ReadString(const QString &section, const QString &ident, const QString &def) const;
    QByteArray ReadBinary(const QString &section, const QString &ident) const;
    // A folder stored with WriteFolderItem (or a plain path text). Empty when
    // the value is missing or cannot be read.
    QString ReadFolderItem(const QString &section, const QString &ident) const;

    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);  // "1" / "0"
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteDate(const QString &section, const QString &ident, TDateTime value);
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteBinary(const QString &section, const QString &ident, const QByteArray &value);
    void WriteFolderItem(const QString &section, const QString &ident, const QString &folder);
    void DeleteValue(const QString &section, const QString &ident);

    // Writes pending changes now. False, with a message, when the file could
    // not be written.
    bool Flush(QString *error = nullptr);

    // Non-empty when the file held lines the INI reader does not understand
    // (a damaged or foreign file). Such lines would be dropped by the first
    // write, so before it the file is copied aside; the text names the copy.
    QString Problem() const { return m_problem; }

private:
    QString key(const QString &section, const QString &ident) const;
    void beforeWrite();

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
    bool m_damaged = false;
    bool m_keptCopy = false;
    QString m_problem;
};

// True when every line of `text` is one the INI reader keeps on rewriting:
// blank, a comment, "[section]" or "key=value", in valid UTF-8.
bool IsWellFormedIni(const QByteArray &text);

// A folder as a "folder item": a 32-bit little-endian byte count followed by
// the folder's path in UTF-8. Used by the settings and by project files.
QByteArray EncodeFolderItem(const QString &folder);
// Reads a folder item. False when the data is not a well-formed item holding
// an absolute path (for example an item list written on another platform);
// an item with a count of 0 or less holds no folder (true, empty path).
bool DecodeFolderItem(const QByteArray &data, QString *folder);
