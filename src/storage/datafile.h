#pragma once
// TDataFile: a small sectioned key/value store kept in one binary file.
//
// The file is nothing but entries one after the other, each an 80-byte
// header followed by its data:
//
//   offset  size  field
//        0     4  magic, signed 32-bit little-endian, always 274
//        4    36  section name, 8-bit text, zero-terminated when shorter
//       40    36  entry name (ident), same rule
//       76     4  count, signed 32-bit little-endian: data bytes that follow
//       80 count  the value's bytes
//
// Names are compared without regard to case. The header and the data of an
// entry may each be scrambled with a repeating exclusive-or key that leaves
// byte 0 of every buffer as it is (see DecryptBuf). There is no index: every
// operation walks the file from the start, so every read sees the file as it
// is at that moment.
//
// Text (names, string values, string lists) is stored as 8-bit text in the
// Windows code page of the user's language (see storage/codepage.h). A name
// with characters that code page cannot hold is refused; a string value with
// such characters (a string, or every line of a string list) is stored as
// UTF-8 behind a byte-order mark, which the readers recognise.
//
// Crash safety: a change never touches the file in place. The new content is
// written to a temporary file in the same folder, flushed to disk and renamed
// over the old file, so a crash or a full disk leaves either the old or the
// new file, never a mixture. Several changes can be grouped into one such
// replacement with BeginUpdate()/CommitUpdate() (or TDataFileUpdate), which is
// how a whole layout record or project is stored in one step.
//
// Hostile input: a negative count or a bad magic number is a format error;
// an entry whose data would reach past the end of the file ends the walk
// (it and any bytes behind it are ignored, and dropped on the next change).
// Nothing is allocated on the strength of a count that the file cannot back.
// Reads never load more than the entry they read; a change holds the file in
// memory while it builds the new content, and files too large for that are
// refused.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QIODevice;
class QBuffer;

// Every failure of a data file: file-system errors, refused names, writes to
// a read-only file. what() is a UTF-8 text fit to show to the user.
class EDataFileError : public std::runtime_error {
public:
    explicit EDataFileError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A header that does not decode (magic not 274, negative count):
// "Invalid file format."
class EDataFileFormatError : public EDataFileError {
public:
    EDataFileFormatError();
    // The same failure told in the words of the caller that knows which
    // file it was and what it holds.
    explicit EDataFileFormatError(const QString &message) : EDataFileError(message) {}
};

// The text of EDataFileFormatError.
inline constexpr const char *DataFileFormatMessage = "Invalid file format.";

// The key with which presets and projects are scrambled when key detection
// finds a scrambled file. It protects nothing: it only keeps files
// exchangeable between installations.
inline constexpr char DataFileKey[] = "Vq3Lm8Rt2Xw7Kd4Hn9Bz5Pc6Jf1Ys";
static_assert(sizeof(DataFileKey) - 1 == 29);

// Where a file stops being sound (see TDataFile::FindDamage).
struct TDataFileDamage {
    bool damaged = false;
    qint64 soundEnd = 0;        // end of the last whole entry before the damage
    bool entryKnown = false;    // the damaged entry's header names its section
    QString entrySection;       // that section
    QString lastSoundSection;   // section of the last whole entry (empty: none)
};

class TDataFile {
public:
    static constexpr qint32 Magic = 274;
    static constexpr int HeaderSize = 80;
    static constexpr int NameSize = 36;

    // Opens `fileName`, creating an empty file when it does not exist. A file
    // we may not write is opened for reading only. CodeKey starts empty.
    // Throws EDataFileError when the file can neither be opened nor created.
    explicit TDataFile(const QString &fileName);
    virtual ~TDataFile();
    TDataFile(const TDataFile &) = delete;
    TDataFile &operator=(const TDataFile &) = delete;

    // Opens `fileName` and detects its key: when the first header only
    // decodes with DataFileKey, CodeKey is set to it; otherwise (including an
    // empty or new file) it stays empty.
    static std::unique_ptr<TDataFile> OpenWithKeyDetection(const QString &fileName);
    // The detection step alone, for a file opened with an empty key. Returns
    // true when the key was set.
    bool DetectCodeKey();

    const QString &FileName() const { return m_fileName; }
    const QByteArray &CodeKey() const { return m_codeKey; }
    void SetCodeKey(const QByteArray &key) { m_codeKey = key; }
    bool IsReadOnly() const { return m_readOnly; }

    // Whether `name` fits a section or entry name field (at most 36 bytes in
    // the file's code page, every character in that code page, no zero
    // character). On failure `error` names the limit.
    static bool CheckName(const QString &name, QString *error = nullptr);

    // --- Enumeration -----------------------------------------------------
    // Number of entries (every entry counts, not distinct sections).
    int SectionCount();
    // Clears `list`, then adds each entry's section name in order of first
    // appearance, skipping names `list` already holds under `cs`.
    void GetSectionNames(QStringList &list, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // Clears `list`, then adds the entry names of `section` in file order.
    void GetValueNames(const QString &section, QStringList &list);
    bool SectionExists(const QString &section);
    // Whether every entry is whole: false when the file ends inside a header
    // or inside an entry's data (a file cut short). Throws a format error
    // like every walk.
    bool IsComplete();
    // Walks the file without throwing and tells where it stops being sound:
    // at a header that does not decode, or at an entry cut short. A cut
    // entry whose header is there far enough to name its section tells it.
    TDataFileDamage FindDamage();
    bool ValueExists(const QString &section, const QString &ident);

    // --- Reads (a missing entry is never an error) -------------------------
    // The entry's bytes unscrambled into `data`; -1 (and `data` cleared)
    // when there is no entry, else the number of bytes.
    qint64 ReadData(const QString &section, const QString &ident, QByteArray &data);
    // Replaces the content of `stream` (open for writing, e.g. a QBuffer)
    // with the entry's bytes and rewinds it. -1 when there is no entry.
    qint64 ReadStream(const QString &section, const QString &ident, QIODevice &stream);
    QString ReadString(const QString &section, const QString &ident, const QString &def);
    qint32 ReadInteger(const QString &section, const QString &ident, qint32 def);
    double ReadDouble(const QString &section, const QString &ident, double def);
    bool ReadBoolean(const QString &section, const QString &ident, bool def);
    // Clears `list`; fills it from the entry when there is one.
    void ReadStrings(const QString &section, const QString &ident, QStringList &list);

    // --- Writes: replace the entry of the same name and append it at the end
    // Throw EDataFileError on a refused name, a read-only file or a failed
    // write (the file then stays as it was).
    qint64 WriteData(const QString &section, const QString &ident, const char *data, qint64 count);
    qint64 WriteData(const QString &section, const QString &ident, const QByteArray &data)
    {
        return WriteData(section, ident, data.constData(), data.size());
    }
    // Stores the whole content of `stream` (rewound first).
    qint64 WriteStream(const QString &section, const QString &ident, QIODevice &stream);
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, qint32 value);
    void WriteDouble(const QString &section, const QString &ident, double value);
    void WriteBoolean(const QString &section, const QString &ident, bool value);
    // Every line followed by CR LF; an empty list stores no bytes.
    void WriteStrings(const QString &section, const QString &ident, const QStringList &list);

    // Removes the entry; does nothing (and leaves the file untouched) when
    // there is none.
    void Delete(const QString &section, const QString &ident);
    // Removes every entry of `section`.
    void DeleteSection(const QString &section);

    // --- Grouped changes ---------------------------------------------------
    // Between BeginUpdate and CommitUpdate all changes go to a private copy
    // of the file that reads also see; CommitUpdate replaces the file with
    // it in one step. RollbackUpdate (or destroying the object) discards it.
    // Updates do not nest.
    void BeginUpdate();
    void CommitUpdate();
    void RollbackUpdate();
    bool InUpdate() const { return m_work != nullptr; }
    // The content the file would have after CommitUpdate (empty outside an
    // update), for callers that store it elsewhere.
    QByteArray UpdatedContent() const;

    // Scramble and unscramble a buffer in place. EncryptBuf calls DecryptBuf:
    // the operation is its own inverse. A subclass may replace both.
    virtual void EncryptBuf(char *buf, qint64 len);
    virtual void DecryptBuf(char *buf, qint64 len);

private:
    struct Entry;
    class Source;

    // Walks the entries of `dev` from the start; `fn(entry)` returns false
    // to stop. Returns the end of the last complete entry.
    template <class Fn> qint64 walk(QIODevice &dev, Fn &&fn);
    bool find(QIODevice &dev, const QString &section, const QString &ident, Entry &e);
    qint64 readFound(const QString &section, const QString &ident, QByteArray &data, qint64 maxBytes);
    QByteArray nameField(const QString &name) const;
    // Removes the entries `match` accepts from the working copy; true when
    // there were any. With `dropTail` the bytes behind the last complete
    // entry go as well.
    template <class Match> bool removeWhere(Match &&match, bool dropTail);
    template <class Fn> void change(Fn &&fn);

    QString m_fileName;
    QByteArray m_codeKey;
    bool m_readOnly = false;
    std::unique_ptr<QBuffer> m_work;  // working copy during an update
    bool m_workDirty = false;
};

// Groups the changes of a scope into one replacement of the file: commits
// when Commit() is called, discards everything when the scope is left by an
// exception.
class TDataFileUpdate {
public:
    explicit TDataFileUpdate(TDataFile &file) : m_file(file) { m_file.BeginUpdate(); }
    ~TDataFileUpdate()
    {
        if (m_file.InUpdate())
            m_file.RollbackUpdate();
    }
    void Commit() { m_file.CommitUpdate(); }
    TDataFileUpdate(const TDataFileUpdate &) = delete;
    TDataFileUpdate &operator=(const TDataFileUpdate &) = delete;

private:
    TDataFile &m_file;
};
