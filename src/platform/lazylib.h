#pragma once
// Libraries that only some jobs need (the decoders and encoders of rarer
// formats, the PDF rewriter) live in modules of our own that are loaded on
// first use, so that starting the program does not pay for loading them and
// everything they pull in. A module exports one function returning a table
// of plain function pointers whose first two fields are the table's version
// and size (platform/modules/moduleapi.h); a table of another version is
// refused. A module that is missing, damaged or of another version gives a
// message for the picture or job that needed it; nothing else is affected.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <mutex>

class TLazyModule {
public:
    // `baseName` is the file's name without ".so" (e.g. "sc_heif"),
    // `entry` the exported function returning the table, `description`
    // what the module is in a message ("the HEIF decoder module").
    // `tableSize` is the size of the table this program was built with; a
    // table of the right version is never smaller.
    TLazyModule(const char *baseName, const char *entry, unsigned version, size_t tableSize,
                const char *description);
    TLazyModule(const TLazyModule &) = delete;
    TLazyModule &operator=(const TLazyModule &) = delete;

    // Loads the module on the first call from any thread (once per
    // object); the table, or nullptr with the reason in *error.
    const void *Table(QString *error = nullptr) const;

    template <class Api>
    const Api *Get(QString *error = nullptr) const
    {
        return static_cast<const Api *>(Table(error));
    }

    // Searches only `folder` instead of the usual places; for tests, before
    // the first Table().
    void SetFolder(const QString &folder) { m_folder = folder; }

    // The module's file name, e.g. "sc_heif.so".
    QString FileName() const;

private:
    void load() const;

    const char *m_baseName;
    const char *m_entry;
    unsigned m_version;
    size_t m_tableSize;
    const char *m_description;
    QString m_folder;
    mutable std::once_flag m_once;
    mutable const void *m_table = nullptr;
    mutable QString m_error;
};

// The folders modules are looked for in, first to last: the folder named by
// SHEETCRAFTER_MODULE_DIR alone when it is set; else the program's own
// folder, the library folder of an installed program, and the build folder
// when the program runs from inside it (tests, benchmarks).
QStringList ModuleFolders();
