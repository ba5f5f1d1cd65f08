/*
 * Locates and opens loadable modules. Table runs load under a once-flag. load takes the first
 * folder holding the module's file, opens it with dlopen, calls its exported entry function and
 * checks the returned header's version and size. Success stores the header as the table; each
 * failure leaves m_table null and stores a translated message in m_error, so later calls give the
 * same answer without trying again.
 */
#include "platform/lazylib.h"
#include "platform/modules/moduleapi.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

#ifndef SC_MODULE_BUILD_DIR
#define SC_MODULE_BUILD_DIR ""
#endif
#ifndef SC_MODULE_INSTALL_RELDIR
// Joined to the program's folder and cleaned, so from /opt/x/bin it gives /opt/x/lib/sheetcrafter.
#define SC_MODULE_INSTALL_RELDIR "../lib/sheetcrafter"
#endif

namespace {

// The messages of this file, under one translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Modules)
};

QString programFolder()
{
    // The link names the program even before (or without) a QCoreApplication.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

QStringList ModuleFolders()
{
    const QString forced = qEnvironmentVariable("SHEETCRAFTER_MODULE_DIR");
    if (!forced.isEmpty())
        return {QDir(forced).absolutePath()};
    QStringList folders;
    const QString own = programFolder();
    if (!own.isEmpty()) {
        folders << own;
        folders << QDir::cleanPath(own + QLatin1Char('/') + QStringLiteral(SC_MODULE_INSTALL_RELDIR));
    }
    // Programs run from the build folder (tests, benchmarks) sit in its
    // subfolders; an installed program never looks there.
    const QString build = QStringLiteral(SC_MODULE_BUILD_DIR);
    // The slash in the prefix test keeps a sibling such as /x/build2 from matching /x/build.
    if (!build.isEmpty() && !own.isEmpty()
        && (own == build || own.startsWith(build + QLatin1Char('/'))))
        folders << build;
    // A program sitting directly in the build folder adds that folder twice; dropping the repeat
    // keeps load from testing it twice.
    folders.removeDuplicates();
    return folders;
}

TLazyModule::TLazyModule(const char *baseName, const char *entry, unsigned version, size_t tableSize,
                         const char *description)
    : m_baseName(baseName),
      m_entry(entry),
      m_version(version),
      m_tableSize(tableSize),
      m_description(description)
{
}

QString TLazyModule::FileName() const
{
    return QString::fromLatin1(m_baseName) + QStringLiteral(".so");
}

const void *TLazyModule::Table(QString *error) const
{
    // call_once makes concurrent first callers wait for one load, and a failed load is never
    // retried because the flag is spent.
    std::call_once(m_once, [this] { load(); });
    if (!m_table && error)
        *error = m_error;
    return m_table;
}

void TLazyModule::load() const
{
    const QString what = Tr::tr(m_description);
    const QString name = FileName();
    const QStringList folders = m_folder.isEmpty() ? ModuleFolders() : QStringList{m_folder};
    QString path;
    // Only a regular file counts, so a directory of that name is passed over and the search goes
    // on.
    for (const QString &folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile()) {
            path = candidate.absoluteFilePath();
            break;
        }
    }
    if (path.isEmpty()) {
        m_error = Tr::tr("%1 is missing (%2)").arg(what, name);
        return;
    }
    // Loaded for good: the tables point into the module, and the libraries
    // it wraps keep state of their own.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        m_error = Tr::tr("%1 cannot be loaded (%2)")
                      .arg(what, why ? QString::fromLocal8Bit(why) : path);
        return;
    }
    using TEntry = const ScModuleHeader *(*)();
    const auto entry = reinterpret_cast<TEntry>(dlsym(handle, m_entry));
    const ScModuleHeader *header = entry ? entry() : nullptr;
    if (!header) {
        m_error = Tr::tr("%1 is damaged (%2)").arg(what, path);
        return;
    }
    // A table larger than this build's is accepted; a smaller one lacks fields that the program's
    // struct still has, so reading them would go past the module's table.
    if (header->version != m_version || header->size < m_tableSize) {
        m_error = Tr::tr("%1 belongs to another version of the program (%2)").arg(what, path);
        return;
    }
    m_table = header;
}
