/*
 * Writes export files through TSafeFile temporaries beside their targets, and removes temporaries
 * or numbered page files left behind earlier. TStagedFiles owns one open TSafeFile per reserved
 * target. Commit first finishes all of them and then commits all of them; any failure, or Discard,
 * drops the whole set.
 */
#include "output/stagedfile.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

std::unique_ptr<TSafeFile> CreateScratchFileBeside(const QString &target, QString *error)
{
    auto file = std::make_unique<TSafeFile>(target);
    // On failure, Open has set *error and nothing is kept.
    if (!file->Open(error))
        return nullptr;
    return file;
}

void RemoveStaleExportFiles(const QStringList &targets)
{
    for (const QString &t : targets)
        RemoveStaleTemporaries(t);
}

void RemoveStalePageFiles(const QString &output)
{
    const QFileInfo fi(output);
    const QString suffix = fi.suffix();
    // For an output of "/out/scan.png", this matches "scan-01.png" and "scan-123.png" but not
    // "scan-1.png". The escaping keeps dots in the name literal.
    const QRegularExpression page(QLatin1Char('^') + QRegularExpression::escape(fi.completeBaseName())
                                  + QStringLiteral("-\\d{2,}")
                                  + (suffix.isEmpty() ? QString() : QLatin1Char('.') + QRegularExpression::escape(suffix))
                                  + QLatin1Char('$'));
    RemoveStaleTemporariesMatching(fi.absolutePath(), [&page](const QString &name) { return page.match(name).hasMatch(); });
}

TSafeFile *TStagedFiles::Reserve(const QString &target, QString *error)
{
    auto file = std::make_unique<TSafeFile>(target);
    if (!file->Open(error))
        return nullptr;
    // The list owns the file, and the returned pointer lives until Commit or Discard clears the
    // list.
    m_items.push_back(std::move(file));
    return m_items.back().get();
}

bool TStagedFiles::Stage(const QString &target, const QByteArray &data, QString *error)
{
    TSafeFile *file = Reserve(target, error);
    // The data is written only when the reservation succeeded.
    return file && file->Write(data, error);
}

bool TStagedFiles::Commit(QString *error)
{
    // Everything on disk first: a full disk is found before any earlier
    // export is replaced.
    for (const auto &item : m_items)
        if (!item->Finish(error)) {
            Discard();
            return false;
        }
    for (const auto &item : m_items)
        if (!item->Commit(error)) {
            Discard();
            return false;
        }
    // Emptied so that the object can stage a new set.
    m_items.clear();
    return true;
}

void TStagedFiles::Discard()
{
    m_items.clear();  // each removes its temporary file
}
