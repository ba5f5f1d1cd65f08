#pragma once
// The one way files we own are written (projects, presets, exports,
// thumbnails): the new content goes to a temporary file beside the target,
// every write and the final flush to disk are checked, and only when all of
// them succeeded is the temporary renamed over the target. On any failure the
// target is left as it was, the temporary is removed, and the error is the
// system's message together with the target's name.
//
// Temporary files are hidden and carry the target's name:
// ".NAME.XXXXXX.part". While one is being written it is locked, so a later
// save to the same target can tell a file left behind by a killed run (old
// and unlocked; removed by RemoveStaleTemporaries) from one another program
// instance is still writing.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class TSafeFile {
public:
    // `target` may be a symbolic link: the file it leads to is replaced and
    // the link stays.
    explicit TSafeFile(const QString &target);
    ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // Creates and locks the temporary file. False with *error set when the
    // folder does not take it.
    bool Open(QString *error);
    bool Write(const char *data, qint64 size, QString *error);
    bool Write(const QByteArray &data, QString *error) { return Write(data.constData(), data.size(), error); }

    // Flushes the content to disk and closes the temporary file; Commit does
    // this itself. Separate so that a set of files can all be made durable
    // before the first of them replaces its target.
    bool Finish(QString *error);
    // Finishes, then renames the temporary over the target and makes the
    // rename durable. On failure the temporary is removed.
    bool Commit(QString *error);
    // Removes the temporary file (nothing happens after Commit).
    void Discard();

    // Permissions of a new target (an existing one keeps its own).
    void SetNewFileMode(int mode) { m_newMode = mode; }

    const QString &Target() const { return m_target; }
    // The temporary file, for writers that want a path; the lock is held
    // until Commit or Discard.
    const QString &TempPath() const { return m_temp; }
    bool IsOpen() const { return m_fd >= 0; }
    // The system's message for the last failure, without the file name.
    const QString &SystemMessage() const { return m_message; }

private:
    bool Fail(int err, QString *error);

    QByteArray m_native;  // the target's path as the system has it
    QString m_target;
    QString m_temp;
    QString m_message;
    int m_fd = -1;
    int m_newMode = 0644;
    bool m_finished = false;
    bool m_committed = false;
};

// An open TSafeFile as a device, for writers that take a QIODevice and do
// not look at the result of their writes. Writes are gathered into large
// blocks; the first failure is kept and every later write refused, so the
// caller can report it, as "TARGET: system message", once the writer is
// done.
class TSafeFileDevice : public QIODevice {
public:
    explicit TSafeFileDevice(TSafeFile &file);
    ~TSafeFileDevice() override;

    bool isSequential() const override { return true; }
    void close() override;
    // Writes out what is gathered; false once any write has failed.
    bool Flush();
    bool Failed() const { return !m_error.isEmpty(); }
    const QString &Error() const { return m_error; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    TSafeFile &m_file;
    QByteArray m_pending;
    QString m_error;
};

// Writes `data` to `target` through a TSafeFile.
bool WriteFileSafely(const QString &target, const QByteArray &data, QString *error,
                     int newFileMode = 0644);

// Whether `fileName` (a name, no folder) is one of our temporary names for
// the file named `targetName`.
bool IsTemporaryNameFor(const QString &fileName, const QString &targetName);

// Removes the temporary files of `target` that earlier runs left behind:
// older than this process and locked by no one. Returns how many went.
int RemoveStaleTemporaries(const QString &target);
// The same for the temporaries in `folder` of every target whose name
// `targetName` accepts (the pages of an export, say, however many there were).
int RemoveStaleTemporariesMatching(const QString &folder, const std::function<bool(const QString &)> &targetName);

// For tests: makes the next writes fail with `err` at one step, as a full
// disk or a broken device would. Step None turns it off.
enum class TSafeFileStep { None, Open, Write, Flush, Commit };
void InjectSafeFileFailure(TSafeFileStep step, int err);
