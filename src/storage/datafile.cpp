#include "storage/datafile.h"
#include "platform/safefile.h"

#include "storage/codepage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Changes hold the whole file in memory; real preset and project files are
// a few kilobytes.
constexpr qint64 MaxChangeableSize = qint64(1) << 30;

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TDataFile)
};

// The length of the name in a 36-byte field: up to the first zero byte.
int fieldLength(const char *field)
{
    const void *z = std::memchr(field, 0, TDataFile::NameSize);
    return z ? int(static_cast<const char *>(z) - field) : TDataFile::NameSize;
}

// A name looked for, in the form the file holds it: the 8-bit text a writer
// would store (characters outside the code page become "?", so a name finds
// the entries written under it), and that text read back, for comparisons
// beyond ASCII.
struct WantedName {
    QByteArray bytes;
    QString text;
    explicit WantedName(const QString &t)
        : bytes(codepage::fromUnicode(t)), text(codepage::toUnicode(bytes)) {}
};

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool sameName(const char *raw, int len, const WantedName &w)
{
    // Every character of the code page is one byte, and case folding keeps
    // it one character.
    if (len != w.bytes.size())
        return false;
    const char *b = w.bytes.constData();
    for (int i = 0; i < len; ++i) {
        if (raw[i] == b[i])
            continue;
        if ((raw[i] & 0x80) || (b[i] & 0x80))
            return codepage::toUnicode(raw, len).compare(w.text, Qt::CaseInsensitive) == 0;
        if (asciiLower(raw[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

void readExactly(QIODevice &dev, qint64 pos, char *buf, qint64 len)
{
    if (!dev.seek(pos) || dev.read(buf, len) != len)
        throw EDataFileError(Tr::tr("Cannot read “%1”: %2").arg(dev.objectName(), dev.errorString()));
}

}  // namespace

EDataFileError::EDataFileError(const QString &message) : std::runtime_error(message.toUtf8().toStdString()) {}

EDataFileFormatError::EDataFileFormatError() : EDataFileError(Tr::tr(DataFileFormatMessage)) {}

// One decoded header and where it lies.
struct TDataFile::Entry {
    qint64 pos = 0;  // offset of the header
    qint32 count = 0;
    char section[NameSize];
    int sectionLen = 0;
    char ident[NameSize];
    int identLen = 0;
    qint64 dataPos() const { return pos + HeaderSize; }
    qint64 end() const { return pos + HeaderSize + count; }
    bool inSection(const WantedName &w) const { return sameName(section, sectionLen, w); }
    bool named(const WantedName &w) const { return sameName(ident, identLen, w); }
};

namespace {

// Reads headers through a window of the file, so that walking a file of
// many small entries does not cost a system call per entry.
class HeaderWindow {
public:
    explicit HeaderWindow(QIODevice &dev) : m_dev(dev), m_buffer(qobject_cast<QBuffer *>(&dev)) {}
    // The `len` bytes at `pos`; the caller has checked they are in the file.
    const char *at(qint64 pos, qint64 len)
    {
        if (m_buffer)
            return m_buffer->buffer().constData() + pos;
        if (m_start < 0 || pos < m_start || pos + len > m_start + m_data.size()) {
            const qint64 left = m_dev.size() - pos;
            m_data.resize(std::max<qint64>(len, std::min<qint64>(left, 64 * 1024)));
            if (!m_dev.seek(pos))
                fail();
            const qint64 n = m_dev.read(m_data.data(), m_data.size());
            if (n < len)
                fail();
            m_data.resize(n);
            m_start = pos;
        }
        return m_data.constData() + (pos - m_start);
    }

private:
    [[noreturn]] void fail()
    {
        throw EDataFileError(Tr::tr("Cannot read “%1”: %2").arg(m_dev.objectName(), m_dev.errorString()));
    }
    QIODevice &m_dev;
    QBuffer *m_buffer;
    QByteArray m_data;
    qint64 m_start = -1;
};

}  // namespace

// The device reads go to: the working copy during an update, else the file
// itself, opened for this one operation.
class TDataFile::Source {
public:
    explicit Source(TDataFile &df)
    {
        if (df.m_work) {
            m_dev = df.m_work.get();
            return;
        }
        m_file.setFileName(df.m_fileName);
        m_file.setObjectName(df.m_fileName);
        if (!m_file.open(QIODevice::ReadOnly))
            throw EDataFileError(Tr::tr("Cannot open “%1”: %2").arg(df.m_fileName, m_file.errorString()));
        m_dev = &m_file;
    }
    QIODevice &dev() { return *m_dev; }

private:
    QFile m_file;
    QIODevice *m_dev = nullptr;
};

TDataFile::TDataFile(const QString &fileName) : m_fileName(fileName)
{
    QFileInfo fi(fileName);
    if (fi.isDir())
        throw EDataFileError(Tr::tr("Cannot open “%1”: it is a folder.").arg(fileName));
    if (!fi.exists()) {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(fileName))
            throw EDataFileError(Tr::tr("Cannot create “%1”: %2").arg(fileName, f.errorString()));
    }
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly))
        throw EDataFileError(Tr::tr("Cannot open “%1”: %2").arg(fileName, probe.errorString()));
    // Read-only: we may not write it, or its owner-write permission is off
    // (the counterpart of a read-only attribute, which binds even the
    // administrator).
    const QFileInfo info(fileName);
    m_readOnly = !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

TDataFile::~TDataFile() = default;

std::unique_ptr<TDataFile> TDataFile::OpenWithKeyDetection(const QString &fileName)
{
    auto f = std::make_unique<TDataFile>(fileName);
    f->DetectCodeKey();
    return f;
}

bool TDataFile::DetectCodeKey()
{
    Source src(*this);
    char head[HeaderSize];
    if (!src.dev().seek(0) || src.dev().read(head, HeaderSize) != HeaderSize)
        return false;  // empty (or too short to hold an entry): written without key
    auto magicWith = [&](const QByteArray &key) {
        char buf[HeaderSize];
        std::memcpy(buf, head, HeaderSize);
        const QByteArray saved = m_codeKey;
        m_codeKey = key;
        DecryptBuf(buf, HeaderSize);
        m_codeKey = saved;
        return qFromLittleEndian<qint32>(buf);
    };
    if (magicWith(QByteArray()) == Magic)
        return false;
    // The first header does not decode as it is. Whether or not it decodes
    // with the key, the key is the only remaining reading of the file.
    m_codeKey = QByteArray(DataFileKey);
    return true;
}

bool TDataFile::CheckName(const QString &name, QString *error)
{
    QString msg;
    if (name.contains(QChar(0)))
        msg = Tr::tr("The name “%1” contains a zero character.").arg(name);
    else if (!codepage::canEncode(name))
        // Stored with "?" in their place, two such names could become one
        // and the second would overwrite the first.
        msg = Tr::tr("The name “%1” contains characters that cannot be stored; "
                 "use letters of Western European languages.").arg(name);
    else if (codepage::fromUnicode(name).size() > NameSize)
        msg = Tr::tr("The name “%1” is too long: at most %2 characters fit.").arg(name).arg(NameSize);
    if (error)
        *error = msg;
    return msg.isEmpty();
}

QByteArray TDataFile::nameField(const QString &name) const
{
    QString error;
    if (!CheckName(name, &error))
        throw EDataFileError(error);
    QByteArray field = codepage::fromUnicode(name);
    field.append(NameSize - field.size(), '\0');
    return field;
}

template <class Fn> qint64 TDataFile::walk(QIODevice &dev, Fn &&fn)
{
    HeaderWindow window(dev);
    const qint64 size = dev.size();
    qint64 pos = 0;
    char head[HeaderSize];
    Entry e;
    while (size - pos >= HeaderSize) {
        std::memcpy(head, window.at(pos, HeaderSize), HeaderSize);
        DecryptBuf(head, HeaderSize);
        e.pos = pos;
        e.count = qFromLittleEndian<qint32>(head + 76);
        if (qFromLittleEndian<qint32>(head) != Magic || e.count < 0)
            throw EDataFileFormatError();
        if (e.end() > size)
            break;  // data cut short: the entry and what follows are not there
        std::memcpy(e.section, head + 4, NameSize);
        e.sectionLen = fieldLength(e.section);
        std::memcpy(e.ident, head + 40, NameSize);
        e.identLen = fieldLength(e.ident);
        pos = e.end();
        if (!fn(std::as_const(e)))
            break;
    }
    return pos;
}

bool TDataFile::IsComplete()
{
    Source src(*this);
    return walk(src.dev(), [](const Entry &) { return true; }) == src.dev().size();
}

TDataFileDamage TDataFile::FindDamage()
{
    TDataFileDamage d;
    Source src(*this);
    QIODevice &dev = src.dev();
    HeaderWindow window(dev);
    const qint64 size = dev.size();
    qint64 pos = 0;
    char head[HeaderSize];
    while (pos < size) {
        const qint64 have = std::min<qint64>(size - pos, HeaderSize);
        std::memcpy(head, window.at(pos, have), size_t(have));
        DecryptBuf(head, have);
        const bool magicOk = have >= 4 && qFromLittleEndian<qint32>(head) == Magic;
        const qint32 count = have == HeaderSize ? qFromLittleEndian<qint32>(head + 76) : 0;
        if (have == HeaderSize && magicOk && count >= 0 && pos + HeaderSize + count <= size) {
            d.lastSoundSection = codepage::toUnicode(head + 4, fieldLength(head + 4));
            pos += HeaderSize + count;
            continue;
        }
        d.damaged = true;
        // A header cut short or with a bad count still names its section
        // when the magic number decodes and the name field is there.
        if (magicOk && have >= 4 + NameSize && count >= 0) {
            d.entryKnown = true;
            d.entrySection = codepage::toUnicode(head + 4, fieldLength(head + 4));
        }
        break;
    }
    d.soundEnd = pos;
    return d;
}

bool TDataFile::find(QIODevice &dev, const QString &section, const QString &ident, Entry &e)
{
    // "$test" (with its case) matches any entry of the section.
    const bool anyIdent = ident == QLatin1String("$test");
    const WantedName sec(section), id(ident);
    bool found = false;
    walk(dev, [&](const Entry &cur) {
        if (cur.inSection(sec) && (anyIdent || cur.named(id))) {
            e = cur;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

qint64 TDataFile::readFound(const QString &section, const QString &ident, QByteArray &data,
                            qint64 maxBytes)
{
    data.clear();
    Source src(*this);
    Entry e;
    if (!find(src.dev(), section, ident, e))
        return -1;
    // The count is backed by the file (the walk checked it), so this
    // allocation is never larger than the file.
    data.resize(std::min<qint64>(e.count, maxBytes));
    readExactly(src.dev(), e.dataPos(), data.data(), data.size());
    DecryptBuf(data.data(), data.size());
    return e.count;
}

int TDataFile::SectionCount()
{
    Source src(*this);
    int n = 0;
    walk(src.dev(), [&](const Entry &) {
        ++n;
        return true;
    });
    return n;
}

void TDataFile::GetSectionNames(QStringList &list, Qt::CaseSensitivity cs)
{
    list.clear();
    Source src(*this);
    walk(src.dev(), [&](const Entry &e) {
        const QString name = codepage::toUnicode(e.section, e.sectionLen);
        if (!list.contains(name, cs))
            list.append(name);
        return true;
    });
}

void TDataFile::GetValueNames(const QString &section, QStringList &list)
{
    list.clear();
    Source src(*this);
    const WantedName sec(section);
    walk(src.dev(), [&](const Entry &e) {
        if (e.inSection(sec))
            list.append(codepage::toUnicode(e.ident, e.identLen));
        return true;
    });
}

bool TDataFile::SectionExists(const QString &section)
{
    return ValueExists(section, QStringLiteral("$test"));
}

bool TDataFile::ValueExists(const QString &section, const QString &ident)
{
    Source src(*this);
    Entry e;
    return find(src.dev(), section, ident, e);
}

qint64 TDataFile::ReadData(const QString &section, const QString &ident, QByteArray &data)
{
    return readFound(section, ident, data, std::numeric_limits<qint32>::max());
}

qint64 TDataFile::ReadStream(const QString &section, const QString &ident, QIODevice &stream)
{
    QByteArray data;
    const qint64 n = ReadData(section, ident, data);
    if (n < 0)
        return -1;
    if (auto *buf = qobject_cast<QBuffer *>(&stream)) {
        buf->buffer().clear();
    } else if (auto *fd = qobject_cast<QFileDevice *>(&stream)) {
        fd->resize(0);
    }
    if (!stream.seek(0) || stream.write(data) != data.size())
        throw EDataFileError(Tr::tr("Cannot store the value “%1”: %2").arg(ident, stream.errorString()));
    stream.seek(0);
    return n;
}

QString TDataFile::ReadString(const QString &section, const QString &ident, const QString &def)
{
    QByteArray data;
    if (ReadData(section, ident, data) < 0)
        return def;
    const qsizetype z = data.indexOf('\0');
    const qsizetype len = z < 0 ? data.size() : z;
    if (data.startsWith(Utf8Mark))
        return QString::fromUtf8(data.constData() + 3, len - 3);
    return codepage::toUnicode(data.constData(), len);
}

qint32 TDataFile::ReadInteger(const QString &section, const QString &ident, qint32 def)
{
    QByteArray data;
    if (ReadData(section, ident, data) < 4)
        return def;
    return qFromLittleEndian<qint32>(data.constData());
}

double TDataFile::ReadDouble(const QString &section, const QString &ident, double def)
{
    QByteArray data;
    if (ReadData(section, ident, data) < 8)
        return def;
    return qFromLittleEndian<double>(data.constData());
}

bool TDataFile::ReadBoolean(const QString &section, const QString &ident, bool def)
{
    QByteArray data;
    if (ReadData(section, ident, data) < 1)
        return def;
    return data.at(0) != 0;
}

void TDataFile::ReadStrings(const QString &section, const QString &ident, QStringList &list)
{
    list.clear();
    QByteArray data;
    if (ReadData(section, ident, data) < 0)
        return;
    QString text;
    if (data.startsWith(Utf8Mark)) {
        text = QString::fromUtf8(data.mid(3));
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder dec(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                      : QStringConverter::Utf16BE);
        text = dec(data.mid(2));
    } else {
        text = codepage::toUnicode(data);
    }
    // Lines end at CR LF, a lone CR or a lone LF; a final break adds no line.
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        list.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        list.append(text.mid(start));
}

// --- Changes ---------------------------------------------------------------

void TDataFile::BeginUpdate()
{
    if (m_work)
        throw EDataFileError(Tr::tr("Changes to “%1” are already being grouped.").arg(m_fileName));
    if (m_readOnly)
        throw EDataFileError(Tr::tr("The file “%1” is read-only.").arg(m_fileName));
    QFile src(m_fileName);
    if (!src.open(QIODevice::ReadOnly))
        throw EDataFileError(Tr::tr("Cannot open “%1”: %2").arg(m_fileName, src.errorString()));
    if (src.size() > MaxChangeableSize)
        throw EDataFileError(Tr::tr("The file “%1” is too large to be changed.").arg(m_fileName));
    auto work = std::make_unique<QBuffer>();
    work->setData(src.readAll());
    if (src.error() != QFileDevice::NoError)
        throw EDataFileError(Tr::tr("Cannot read “%1”: %2").arg(m_fileName, src.errorString()));
    work->open(QIODevice::ReadWrite);
    work->setObjectName(m_fileName);
    m_work = std::move(work);
    m_workDirty = false;
}

void TDataFile::CommitUpdate()
{
    if (!m_work)
        return;
    std::unique_ptr<QBuffer> work = std::move(m_work);
    if (!m_workDirty)
        return;  // nothing changed: the file stays as it is, byte for byte
    RemoveStaleTemporaries(m_fileName);
    TSafeFile out(m_fileName);
    if (!out.Open(nullptr) || !out.Write(work->data(), nullptr) || !out.Commit(nullptr))
        throw EDataFileError(Tr::tr("Cannot write “%1”: %2").arg(m_fileName, out.SystemMessage()));
}

QByteArray TDataFile::UpdatedContent() const
{
    return m_work ? m_work->data() : QByteArray();
}

void TDataFile::RollbackUpdate()
{
    m_work.reset();
}

template <class Fn> void TDataFile::change(Fn &&fn)
{
    if (m_work) {
        fn();
        return;
    }
    TDataFileUpdate update(*this);
    fn();
    update.Commit();
}

template <class Match> bool TDataFile::removeWhere(Match &&match, bool dropTail)
{
    QByteArray &data = m_work->buffer();
    std::vector<std::pair<qint64, qint64>> keep;  // (offset, length), merged
    bool removed = false;
    const qint64 validEnd = walk(*m_work, [&](const Entry &e) {
        if (match(e)) {
            removed = true;
        } else if (!keep.empty() && keep.back().first + keep.back().second == e.pos) {
            keep.back().second += e.end() - e.pos;
        } else {
            keep.emplace_back(e.pos, e.end() - e.pos);
        }
        return true;
    });
    const bool dropping = dropTail && validEnd < data.size();
    if (!removed && !dropping)
        return false;
    if (!dropTail)
        keep.emplace_back(validEnd, data.size() - validEnd);  // bytes the walk did not take
    qint64 to = 0;
    for (const auto &[from, len] : keep) {
        if (from != to)
            std::memmove(data.data() + to, data.constData() + from, size_t(len));
        to += len;
    }
    data.truncate(to);
    m_workDirty = true;
    return removed;
}

qint64 TDataFile::WriteData(const QString &section, const QString &ident, const char *data, qint64 count)
{
    if (count < 0 || count > std::numeric_limits<qint32>::max())
        throw EDataFileError(Tr::tr("The value “%1” is too large for a data file.").arg(ident));
    QByteArray header(HeaderSize, '\0');
    qToLittleEndian<qint32>(Magic, header.data());
    header.replace(4, NameSize, nameField(section));
    header.replace(40, NameSize, nameField(ident));
    qToLittleEndian<qint32>(qint32(count), header.data() + 76);
    QByteArray body(data, count);  // scrambled here; the caller's buffer stays as it is
    EncryptBuf(header.data(), header.size());
    EncryptBuf(body.data(), body.size());

    const WantedName sec(section), id(ident);
    change([&] {
        // Bytes behind the last complete entry could never be read; they go,
        // so that the new entry lies where a reader will find it.
        removeWhere([&](const Entry &e) { return e.inSection(sec) && e.named(id); }, true);
        if (m_work->size() + HeaderSize + count > MaxChangeableSize)
            throw EDataFileError(Tr::tr("The file “%1” is too large to be changed.").arg(m_fileName));
        m_work->buffer().append(header).append(body);
        m_workDirty = true;
    });
    return count;
}

qint64 TDataFile::WriteStream(const QString &section, const QString &ident, QIODevice &stream)
{
    // A stream we cannot read in full must not replace the stored value
    // with part of it.
    if (!stream.isReadable() || (!stream.isSequential() && !stream.seek(0)))
        throw EDataFileError(Tr::tr("Cannot store the value “%1”: %2").arg(ident, stream.errorString()));
    const QByteArray data = stream.readAll();
    if (!stream.isSequential() && data.size() != stream.size())
        throw EDataFileError(Tr::tr("Cannot store the value “%1”: %2").arg(ident, stream.errorString()));
    return WriteData(section, ident, data);
}

void TDataFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Text the code page cannot hold (a path or caption in Greek, Polish,
    // Cyrillic ...) is kept as UTF-8 behind a byte-order mark rather than
    // turned into question marks; so is text that begins with the mark's
    // three characters, so that it is not mistaken for it.
    QByteArray data = codepage::fromUnicode(value);
    if (!codepage::canEncode(value) || data.startsWith(Utf8Mark))
        data = QByteArray(Utf8Mark) + value.toUtf8();
    data.append('\0');
    WriteData(section, ident, data);
}

void TDataFile::WriteInteger(const QString &section, const QString &ident, qint32 value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    WriteData(section, ident, buf, 4);
}

void TDataFile::WriteDouble(const QString &section, const QString &ident, double value)
{
    char buf[8];
    qToLittleEndian(value, buf);
    WriteData(section, ident, buf, 8);
}

void TDataFile::WriteBoolean(const QString &section, const QString &ident, bool value)
{
    const char b = value ? 1 : 0;
    WriteData(section, ident, &b, 1);
}

void TDataFile::WriteStrings(const QString &section, const QString &ident, const QStringList &list)
{
    QByteArray data;
    bool encodable = true;
    for (const QString &line : list) {
        encodable = encodable && codepage::canEncode(line);
        data += codepage::fromUnicode(line);
        data += "\r\n";
    }
    // Lines the code page cannot hold, or text that would be taken for a
    // byte-order mark: all of it as UTF-8 behind the mark.
    if (!encodable || data.startsWith(Utf8Mark) || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        data = Utf8Mark;
        for (const QString &line : list) {
            data += line.toUtf8();
            data += "\r\n";
        }
    }
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    WriteStream(section, ident, stream);
}

void TDataFile::Delete(const QString &section, const QString &ident)
{
    Entry first;
    {
        Source src(*this);
        if (!find(src.dev(), section, ident, first))
            return;  // nothing to delete: the file is not touched at all
    }
    change([&] {
        if (ident == QLatin1String("$test")) {
            // "$test" names the first entry of the section.
            removeWhere([&](const Entry &e) { return e.pos == first.pos; }, false);
        } else {
            // All of them: a damaged file may hold the name twice, and a
            // copy left behind would still be found.
            const WantedName sec(section), id(ident);
            removeWhere([&](const Entry &e) { return e.inSection(sec) && e.named(id); }, false);
        }
    });
}

void TDataFile::DeleteSection(const QString &section)
{
    if (!SectionExists(section))
        return;
    const WantedName sec(section);
    change([&] { removeWhere([&](const Entry &e) { return e.inSection(sec); }, false); });
}

// --- Scrambling --------------------------------------------------------------

void TDataFile::EncryptBuf(char *buf, qint64 len)
{
    DecryptBuf(buf, len);
}

void TDataFile::DecryptBuf(char *buf, qint64 len)
{
    const qint64 keyLen = m_codeKey.size();
    if (keyLen == 0)
        return;
    // Byte 0 stays; byte i takes key character (i - 1) mod keyLen.
    const char *key = m_codeKey.constData();
    for (qint64 i = 1; i < len; ++i)
        buf[i] = char(buf[i] ^ key[(i - 1) % keyLen]);
}
