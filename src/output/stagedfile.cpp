#include "output/stagedfile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

QString SystemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString NewTempBeside(const QString &target, QString *error)
{
    const QFileInfo fi(target);
    const QDir dir = fi.absoluteDir();
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), SystemMessage(ENOENT));
        return QString();
    }
    // Hidden name with the target's name inside, so a left-over file after a
    // crash is recognisable.
    QTemporaryFile tmp(dir.filePath(QStringLiteral(".%1.XXXXXX.part").arg(fi.fileName())));
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        // QTemporaryFile reports in its own words; errno still holds the cause.
        const int err = errno;
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                  err ? SystemMessage(err) : tmp.errorString());
        return QString();
    }
    const QString path = tmp.fileName();
    tmp.close();
    return path;
}

}  // namespace

QString CreateScratchFileBeside(const QString &target, QString *error)
{
    return NewTempBeside(target, error);
}

QString TStagedFiles::Reserve(const QString &target, QString *error)
{
    const QString temp = NewTempBeside(target, error);
    if (!temp.isEmpty())
        m_items.push_back({temp, QFileInfo(target).absoluteFilePath()});
    return temp;
}

bool TStagedFiles::Stage(const QString &target, const QByteArray &data, QString *error)
{
    const QString temp = Reserve(target, error);
    if (temp.isEmpty())
        return false;
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() ||
        !f.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), f.errorString());
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), f.errorString());
        return false;
    }
    return true;
}

bool TStagedFiles::Commit(QString *error)
{
    namespace fs = std::filesystem;
    while (!m_items.empty()) {
        const Item item = m_items.front();
        // Temporary files are created private; give the result the usual
        // permissions of a document, or keep those of the file it replaces.
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther | QFile::ReadUser | QFile::WriteUser;
        if (QFileInfo::exists(item.target))
            perms = QFile::permissions(item.target);
        QFile::setPermissions(item.temp, perms);

        std::error_code ec;
        fs::rename(fs::path(QFile::encodeName(item.temp).toStdString()),
                   fs::path(QFile::encodeName(item.target).toStdString()), ec);
        if (ec) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(item.target),
                                                      QString::fromLocal8Bit(ec.message().c_str()));
            Discard();
            return false;
        }
        m_items.erase(m_items.begin());
    }
    return true;
}

void TStagedFiles::Discard()
{
    for (const Item &item : m_items)
        QFile::remove(item.temp);
    m_items.clear();
}
