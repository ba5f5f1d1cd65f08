#pragma once
// Files an export writes, staged under temporary names in their target folder
// and moved into place together once the whole export has succeeded. Until
// Commit nothing exists under a target's own name; a staged set that is
// dropped without Commit leaves no trace.
#include <QByteArray>
#include <QString>
#include <vector>

class TStagedFiles {
public:
    TStagedFiles() = default;
    TStagedFiles(const TStagedFiles &) = delete;
    TStagedFiles &operator=(const TStagedFiles &) = delete;
    ~TStagedFiles() { Discard(); }

    // Creates an empty temporary file beside `target` and returns its path
    // (empty on failure, with the system's message in *error). The caller
    // writes it by path; Commit renames it to `target`.
    QString Reserve(const QString &target, QString *error);
    // Writes `data` to a new temporary file for `target`.
    bool Stage(const QString &target, const QByteArray &data, QString *error);
    // Moves every staged file to its target, replacing existing files. On a
    // failure the files not yet moved are removed.
    bool Commit(QString *error);
    // Removes every staged file that has not been committed.
    void Discard();
    int Count() const { return int(m_items.size()); }

private:
    struct Item {
        QString temp;
        QString target;
    };
    std::vector<Item> m_items;
};

// A temporary path beside `target` for an intermediate file that is not
// itself moved into place (created empty; removed by the caller).
QString CreateScratchFileBeside(const QString &target, QString *error);
