#pragma once
// Files an export writes, staged under temporary names in their target folder
// and moved into place together once the whole export has succeeded. Until
// Commit nothing exists under a target's own name; a staged set that is
// dropped without Commit leaves no trace.
#include "platform/safefile.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TStagedFiles {
public:
    TStagedFiles() = default;
    TStagedFiles(const TStagedFiles &) = delete;
    TStagedFiles &operator=(const TStagedFiles &) = delete;
    ~TStagedFiles() { Discard(); }

    // Opens a temporary file for `target` (nullptr on failure, with the
    // system's message and the target's name in *error). The caller writes
    // it through the returned file; Commit renames it to `target`.
    TSafeFile *Reserve(const QString &target, QString *error);
    // Writes `data` to a new temporary file for `target`.
    bool Stage(const QString &target, const QByteArray &data, QString *error);
    // Flushes every staged file to disk, then moves each to its target,
    // replacing existing files. When a flush fails no target is touched.
    bool Commit(QString *error);
    // Removes every staged file that has not been committed.
    void Discard();
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<TSafeFile>> m_items;
};

// A temporary file beside `target` for an intermediate file that is not
// itself moved into place (created empty, named and locked like the staged
// ones; removed when the returned file goes).
std::unique_ptr<TSafeFile> CreateScratchFileBeside(const QString &target, QString *error);

// Removes what killed exports to these targets left behind; see
// RemoveStaleTemporaries.
void RemoveStaleExportFiles(const QStringList &targets);
// Removes what killed exports left of the page files of `output` (see
// PageFileName), whatever their number: a shorter export would not reach
// the later pages' names.
void RemoveStalePageFiles(const QString &output);
