#include "platform/safefile.h"
#include "platform/rawnames.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> injectedStep{int(TSafeFileStep::None)};
std::atomic<int> injectedErr{0};

// Temporary files older than this belong to runs before ours.
const qint64 processStartNs =
    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();

// The error injected for `step`, or 0.
int Injected(TSafeFileStep step)
{
    return injectedStep.load() == int(step) ? injectedErr.load() : 0;
}

QString SystemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QByteArray AbsoluteNative(const QByteArray &path, const QByteArray &base)
{
    if (path.startsWith('/'))
        return path;
    return base + '/' + path;
}

// The file a save to `target` replaces, by its bytes: the end of a chain of
// links, so that a link to a project stays a link. A name that is not text
// reaches us as a link of our own (platform/rawnames.h) and is followed to
// the name the user gave, whether or not that file exists yet.
QByteArray ResolveTarget(const QString &target)
{
    const QByteArray cwd = QFile::encodeName(QDir::currentPath());
    const QByteArray native = AbsoluteNative(NativePath(target), cwd);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return native;
    if (char *real = ::realpath(native.constData(), nullptr)) {
        const QByteArray canonical(real);
        std::free(real);
        return canonical;
    }
    // A dangling link: the file is created where it points.
    QByteArray to(4096, '\0');
    const ssize_t n = ::readlink(native.constData(), to.data(), size_t(to.size()));
    if (n <= 0 || n >= to.size())
        return native;
    to.truncate(n);
    return AbsoluteNative(to, native.left(native.lastIndexOf('/')));
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The name part of `path`, as text: the temporary file of a target whose
// name is not text gets a name any reader can open.
QByteArray NameOf(const QByteArray &path)
{
    return QFile::encodeName(QFile::decodeName(path.mid(path.lastIndexOf('/') + 1)));
}

constexpr char TempSuffix[] = ".part";
constexpr int RandomChars = 6;
constexpr int MaxNameBytes = 255;

// ".NAME." with NAME cut so that the whole temporary name stays within
// the longest name a folder takes.
QByteArray TempPrefix(const QByteArray &name)
{
    const int room = MaxNameBytes - 2 - RandomChars - int(sizeof(TempSuffix) - 1);
    return '.' + name.left(room) + '.';
}

bool IsTempNameBytes(const QByteArray &file, const QByteArray &targetName)
{
    const QByteArray prefix = TempPrefix(targetName);
    const int suffixLen = int(sizeof(TempSuffix) - 1);
    if (file.size() != prefix.size() + RandomChars + suffixLen || !file.startsWith(prefix) ||
        !file.endsWith(TempSuffix))
        return false;
    for (int i = prefix.size(); i < prefix.size() + RandomChars; ++i) {
        const char c = file[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

void SyncFolder(const QByteArray &dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void InjectSafeFileFailure(TSafeFileStep step, int err)
{
    injectedErr.store(err);
    injectedStep.store(int(step));
}

TSafeFile::TSafeFile(const QString &target)
    : m_native(ResolveTarget(target)), m_target(QFile::decodeName(m_native))
{
}

TSafeFile::~TSafeFile()
{
    Discard();
}

bool TSafeFile::Fail(int err, QString *error)
{
    Discard();
    m_message = SystemText(err);
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_target), m_message);
    return false;
}

bool TSafeFile::Open(QString *error)
{
    Discard();
    m_committed = false;
    m_finished = false;
    if (const int err = Injected(TSafeFileStep::Open))
        return Fail(err, error);
    struct stat st {};
    const bool exists = ::stat(m_native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Fail(EISDIR, error);
    // A file its owner made read-only is not replaced, even where the folder
    // would let us (and even for the superuser), as other programs honour it.
    if (exists && S_ISREG(st.st_mode)
        && (!(st.st_mode & S_IWUSR) || ::access(m_native.constData(), W_OK) != 0)) {
        Discard();
        m_message = QCoreApplication::translate("TSafeFile", "the file is read-only");
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_target), m_message);
        return false;
    }
    QByteArray path = FolderOf(m_native) + '/' + TempPrefix(NameOf(m_native)) + QByteArray(RandomChars, 'X') +
                      TempSuffix;
    const int fd = ::mkostemps(path.data(), int(sizeof(TempSuffix) - 1), O_CLOEXEC);
    if (fd < 0)
        return Fail(errno, error);
    // Marks the file as being written; see RemoveStaleTemporaries.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_temp = QFile::decodeName(path);
    return true;
}

bool TSafeFile::Write(const char *data, qint64 size, QString *error)
{
    if (m_fd < 0 || m_finished)
        return Fail(EBADF, error);
    if (const int err = Injected(TSafeFileStep::Write))
        return Fail(err, error);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno, error);
        }
        if (n == 0)
            return Fail(ENOSPC, error);
        data += n;
        size -= n;
    }
    return true;
}

bool TSafeFile::Finish(QString *error)
{
    if (m_fd < 0)
        return Fail(EBADF, error);
    if (m_finished)
        return true;
    if (const int err = Injected(TSafeFileStep::Flush))
        return Fail(err, error);
    // Delayed allocation reports a full disk only here.
    if (::fsync(m_fd) != 0)
        return Fail(errno, error);
    // Temporary files are created private; the result gets the permissions
    // of the file it replaces, or the usual ones of a new document.
    struct stat st {};
    const mode_t mode = ::stat(m_native.constData(), &st) == 0
                            ? mode_t(st.st_mode & 07777)
                            : mode_t(m_newMode);
    ::fchmod(m_fd, mode);
    m_finished = true;
    return true;
}

bool TSafeFile::Commit(QString *error)
{
    if (!Finish(error))
        return false;
    if (const int err = Injected(TSafeFileStep::Commit))
        return Fail(err, error);
    const QByteArray from = QFile::encodeName(m_temp);
    if (::rename(from.constData(), m_native.constData()) != 0)
        return Fail(errno, error);
    m_committed = true;
    // The content is on disk already (Finish); a late error of close cannot
    // take it back, so it only ends the lock.
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    SyncFolder(FolderOf(m_native));
    return true;
}

void TSafeFile::Discard()
{
    if (!m_temp.isEmpty() && !m_committed)
        ::unlink(QFile::encodeName(m_temp).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    m_finished = false;
}

namespace {
constexpr qsizetype kDeviceBlock = qsizetype(256) << 10;
}

TSafeFileDevice::TSafeFileDevice(TSafeFile &file) : m_file(file)
{
    m_pending.reserve(kDeviceBlock);
}

TSafeFileDevice::~TSafeFileDevice()
{
    if (isOpen())
        close();
}

void TSafeFileDevice::close()
{
    Flush();
    QIODevice::close();
}

bool TSafeFileDevice::Flush()
{
    if (Failed())
        return false;
    if (!m_pending.isEmpty() && !m_file.Write(m_pending, &m_error))
        return false;
    m_pending.clear();
    return true;
}

qint64 TSafeFileDevice::readData(char *, qint64)
{
    return -1;
}

qint64 TSafeFileDevice::writeData(const char *data, qint64 size)
{
    if (Failed())
        return -1;
    m_pending.append(data, qsizetype(size));
    if (m_pending.size() >= kDeviceBlock && !Flush())
        return -1;
    return size;
}

bool WriteFileSafely(const QString &target, const QByteArray &data, QString *error, int newFileMode)
{
    TSafeFile f(target);
    f.SetNewFileMode(newFileMode);
    return f.Open(error) && f.Write(data, error) && f.Commit(error);
}

bool IsTemporaryNameFor(const QString &fileName, const QString &targetName)
{
    return IsTempNameBytes(QFile::encodeName(fileName), QFile::encodeName(targetName));
}

namespace {

// Removes the temporaries in `dirPath` that `isOurs` takes (by their file
// name) and that earlier runs left behind: older than this process and
// locked by no one.
int RemoveStaleIn(const QByteArray &dirPath, const std::function<bool(const QByteArray &)> &isOurs)
{
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!isOurs(name))
            continue;
        const QByteArray path = dirPath + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        const bool old = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec < processStartNs;
        // Another instance writing the file holds its lock.
        if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

int RemoveStaleTemporaries(const QString &target)
{
    const QByteArray native = ResolveTarget(target);
    const QByteArray targetName = NameOf(native);
    return RemoveStaleIn(FolderOf(native),
                         [&targetName](const QByteArray &name) { return IsTempNameBytes(name, targetName); });
}

int RemoveStaleTemporariesMatching(const QString &folder, const std::function<bool(const QString &)> &targetName)
{
    const int fixed = 1 + 1 + RandomChars + int(sizeof(TempSuffix) - 1);  // ".", ".XXXXXX", ".part"
    return RemoveStaleIn(QFile::encodeName(folder), [&](const QByteArray &name) {
        if (name.size() <= fixed || !name.startsWith('.'))
            return false;
        const QByteArray target = name.mid(1, name.size() - fixed);
        return IsTempNameBytes(name, target) && targetName(QFile::decodeName(target));
    });
}
