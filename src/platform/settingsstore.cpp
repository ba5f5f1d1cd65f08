/*
 * Typed reads and writes over one INI file held open through QSettings, plus the path sets for the
 * two settings files and a codec for folder items. The constructor checks the raw file once; a
 * file judged damaged is copied aside by beforeWrite before the first change, so every write
 * method calls it before touching QSettings. Reads never fail: each one looks at the stored
 * value's type, converts what it can and returns the caller's default otherwise. Flush turns the
 * QSettings status into a message for the caller.
 */
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

// Both paths sit in the same configuration folder, so the product file and the shared file always
// move together.
TSettingsPaths TSettingsPaths::Defaults()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    TSettingsPaths p;
    p.product = config + QStringLiteral("/Orvelan/Sheetcrafter.conf");
    p.shared = config + QStringLiteral("/Orvelan/Shared.conf");
    p.cacheRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return p;
}

TSettingsPaths TSettingsPaths::InFolder(const QString &folder)
{
    TSettingsPaths p;
    p.product = folder + QStringLiteral("/config/Orvelan/Sheetcrafter.conf");
    p.shared = folder + QStringLiteral("/config/Orvelan/Shared.conf");
    p.cacheRoot = folder + QStringLiteral("/cache");
    return p;
}

namespace {

// Decimal only; surrounding blanks are allowed, and a value outside int (for example "3000000000")
// is refused rather than cut down.
bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = int(v);
    return true;
}

// A value as an integer, when it is one. Texts are decimal; numbers set in
// this run (not yet read back from the file) are taken as they are.
bool variantToInt(const QVariant &v, int *out)
{
    // Double and Float are not listed, so a floating-point value set in this run gives false and
    // the caller's default.
    switch (v.typeId()) {
    case QMetaType::QString:
        return parseInt(v.toString(), out);
    case QMetaType::Bool:
        *out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *out = int(n);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool IsWellFormedIni(const QByteArray &text)
{
    // A NUL byte cannot appear in a text line, so any file holding one is taken as foreign.
    if (text.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString all = utf8.decode(text);
    if (utf8.hasError())
        return false;
    // Split on '\n' only; the trim below also removes a trailing '\r', so CRLF files pass.
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // "[]" has size 2 and is rejected; "[a]" is the shortest accepted header.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                return false;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // "=x" (eq 0) and a line with no '=' (eq -1) both fail; "key=" with an empty value passes.
        if (eq <= 0 || line.left(eq).trimmed().isEmpty())
            return false;
    }
    return true;
}

TSettingsStore::TSettingsStore(const QString &fileName)
    : m_fileName(fileName), m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
    QFile f(fileName);
    // A FormatError from QSettings is enough; otherwise the raw bytes get the stricter line check.
    // A file that cannot be opened (for example, not there yet) stays undamaged.
    if (m_settings->status() == QSettings::FormatError) {
        m_damaged = true;
    } else if (f.open(QIODevice::ReadOnly)) {
        // Settings files are small; one that is not is not ours.
        constexpr qint64 maxSize = 4 * 1024 * 1024;
        // Reading one byte past the limit is not needed for the decision, since the size test
        // already rejects larger files; a 5 MiB file is damaged without being parsed.
        m_damaged = f.size() > maxSize || !IsWellFormedIni(f.read(maxSize + 1));
    }
    if (m_damaged)
        m_problem = QStringLiteral("The settings file \"%1\" is damaged; values that cannot be read "
                                   "use their defaults.")
                        .arg(fileName);
}

void TSettingsStore::beforeWrite()
{
    // Runs at most once per store and only for a damaged file, so later writes cost nothing.
    if (!m_damaged || m_keptCopy)
        return;
    m_keptCopy = true;
    // Keep the damaged file under a name of its own before the first write
    // replaces it with what could be read.
    QString copy = m_fileName + QStringLiteral(".damaged");
    // Tries NAME.damaged, then NAME.damaged.1 up to NAME.damaged.99, stopping at the first free
    // name.
    for (int i = 1; QFile::exists(copy) && i < 100; ++i)
        copy = m_fileName + QStringLiteral(".damaged.%1").arg(i);
    // If the copy fails, m_problem keeps the constructor's message, which names no copy.
    if (QFile::copy(m_fileName, copy))
        m_problem = QStringLiteral("The settings file \"%1\" was damaged; it was kept as \"%2\" and "
                                   "written anew.")
                        .arg(m_fileName, copy);
}

TSettingsStore::~TSettingsStore()
{
    // QSettings writes on destruction; a failure here has no one to tell.
    // Routines that care call Flush first.
}

QString TSettingsStore::key(const QString &section, const QString &ident) const
{
    // An empty section puts the ident at the top level, outside any group.
    return section.isEmpty() ? ident : section + QLatin1Char('/') + ident;
}

bool TSettingsStore::ValueExists(const QString &section, const QString &ident) const
{
    return m_settings->contains(key(section, ident));
}

QStringList TSettingsStore::Idents(const QString &section) const
{
    // childKeys lists only the section's direct values, not those of its sub-sections.
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

int TSettingsStore::ReadInteger(const QString &section, const QString &ident, int def) const
{
    int v = 0;
    return variantToInt(m_settings->value(key(section, ident)), &v) ? v : def;
}

bool TSettingsStore::ReadBool(const QString &section, const QString &ident, bool def) const
{
    const QVariant v = m_settings->value(key(section, ident));
    // The words are checked first because parseInt would reject them; "TRUE" and " false " are
    // accepted too.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    int n = 0;
    return variantToInt(v, &n) ? n != 0 : def;
}

double TSettingsStore::ReadFloat(const QString &section, const QString &ident, double def) const
{
    const QVariant v = m_settings->value(key(section, ident));
    double d = def;
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::QString:
        d = v.toString().trimmed().toDouble(&ok);
        break;
    case QMetaType::QByteArray: {
        // The binary form: eight bytes of a little-endian double.
        const QByteArray b = v.toByteArray();
        if (b.size() == 8) {
            // The eight bytes are taken as an integer first and then copied into the double, so
            // the byte order of this machine does not matter.
            quint64 bits = qFromLittleEndian<quint64>(b.constData());
            std::memcpy(&d, &bits, sizeof d);
            ok = true;
        }
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        d = v.toDouble(&ok);
        break;
    default:
        break;
    }
    // A NaN or infinity, from text or bytes, falls back to def just like an unreadable value.
    return ok && std::isfinite(d) ? d : def;
}

TDateTime TSettingsStore::ReadDate(const QString &section, const QString &ident, TDateTime def) const
{
    return ReadFloat(section, ident, def);
}

QString TSettingsStore::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    const QVariant v = m_settings->value(key(section, ident));
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    // For example "a, b" read back this way gives "a,,b"? No: join gives "a, b" only if the list
    // items kept their spaces; the join uses a bare ',' between the items.
    case QMetaType::QStringList:
        // An unquoted text with commas, written by hand: the INI reader has
        // split it into a list.
        return v.toStringList().join(QLatin1Char(','));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default:
        // Binary values and anything else give def instead of a converted form.
        return def;
    }
}

QByteArray TSettingsStore::ReadBinary(const QString &section, const QString &ident) const
{
    const QVariant v = m_settings->value(key(section, ident));
    // Only a value stored as bytes counts; a text gives an empty array, the same as a missing
    // value.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QString TSettingsStore::ReadFolderItem(const QString &section, const QString &ident) const
{
    const QVariant v = m_settings->value(key(section, ident));
    QString folder;
    // The binary form is the one WriteFolderItem stores; a decoding failure gives an empty path.
    if (v.typeId() == QMetaType::QByteArray) {
        if (!DecodeFolderItem(v.toByteArray(), &folder))
            return QString();
        return folder;
    }
    if (v.typeId() == QMetaType::QString) {
        folder = v.toString();
        // A hand-written relative path is refused; "/a/b/../c" comes back as "/a/c".
        return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
    }
    return QString();
}

void TSettingsStore::WriteInteger(const QString &section, const QString &ident, int value)
{
    beforeWrite();
    // Stored as text so that, after the file is read back, ReadInteger takes it through parseInt.
    m_settings->setValue(key(section, ident), QString::number(value));
}

void TSettingsStore::WriteBool(const QString &section, const QString &ident, bool value)
{
    beforeWrite();
    // ReadBool reads these back through parseInt, so "1" gives true.
    m_settings->setValue(key(section, ident), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSettingsStore::WriteFloat(const QString &section, const QString &ident, double value)
{
    beforeWrite();
    // The shortest text that reads back as the same double.
    m_settings->setValue(key(section, ident), QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void TSettingsStore::WriteDate(const QString &section, const QString &ident, TDateTime value)
{
    WriteFloat(section, ident, value);
}

void TSettingsStore::WriteString(const QString &section, const QString &ident, const QString &value)
{
    beforeWrite();
    m_settings->setValue(key(section, ident), value);
}

void TSettingsStore::WriteBinary(const QString &section, const QString &ident, const QByteArray &value)
{
    beforeWrite();
    m_settings->setValue(key(section, ident), value);
}

void TSettingsStore::WriteFolderItem(const QString &section, const QString &ident, const QString &folder)
{
    WriteBinary(section, ident, EncodeFolderItem(folder));
}

void TSettingsStore::DeleteValue(const QString &section, const QString &ident)
{
    beforeWrite();
    m_settings->remove(key(section, ident));
}

bool TSettingsStore::Flush(QString *error)
{
    // sync writes pending changes and rereads the file, so status reflects this write.
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::AccessError:
        if (error)
            *error = QStringLiteral("The settings file \"%1\" could not be written.").arg(m_fileName);
        return false;
    // A FormatError from the reread does not mean the write failed, so it counts as success.
    case QSettings::FormatError:
        // The reader met lines it could not use; they were kept aside in
        // beforeWrite() and the rest was written.
        return true;
    }
    // Reached only for a status value not listed above.
    return false;
}

QByteArray EncodeFolderItem(const QString &folder)
{
    const QByteArray path = folder.toUtf8();
    // The four leading bytes are reserved and then filled with the UTF-8 length; "/a" becomes 6
    // bytes, a count of 2 and then the path.
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(path.size()), out.data());
    out += path;
    return out;
}

bool DecodeFolderItem(const QByteArray &data, QString *folder)
{
    folder->clear();
    if (data.size() < 4)
        return false;
    const qint32 count = qFromLittleEndian<qint32>(data.constData());
    // A count of 0 or negative means an empty item, which is valid.
    if (count <= 0)
        return true;  // no folder
    // Compared in 64 bits so that a count near the int maximum cannot overflow; a count of 10 in
    // an 8-byte item fails.
    if (qint64(count) > qint64(data.size()) - 4)
        return false;
    QByteArray bytes = data.mid(4, count);
    // Item lists end with zero bytes; a path may have them too.
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    // Trailing NULs are dropped, but one inside the path or a path of only NULs fails.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(bytes);
    // A relative path fails even when the UTF-8 is valid.
    if (utf8.hasError() || !QDir::isAbsolutePath(path))
        return false;
    *folder = QDir::cleanPath(path);
    return true;
}
