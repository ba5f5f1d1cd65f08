/*
 * Helpers shared by the tests, each standing alone with no shared state: picture fixtures are
 * written with QImage, external programs are found on PATH and run through QProcess with a bounded
 * wait, files are written and can be back-dated with utimensat, and a condition is polled while
 * the event loop keeps running so that timers and signals are still delivered.
 */
#include "common/testutil.h"
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace testutil {

QString writeSolidPicture(const QString &dir, const QString &name, int w, int h,
                          const QColor &color, const char *format, int quality)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    const QString path = QDir(dir).filePath(name);
    // With a null `format` Qt picks the writer from the file's suffix, so `name` must end in a
    // known suffix.
    if (!img.save(path, format, quality))
        return QString();
    return path;
}

int runTool(const QString &program, const QStringList &args, QString *stdOut, int timeoutMs)
{
    QProcess p;
    // Without `stdOut` the child's stderr goes straight to the test's own stderr and shows in the
    // log; with it, both channels are buffered and only stdout is read.
    p.setProcessChannelMode(stdOut ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    // On timeout the child is killed and reaped, so no process outlives the test, and the caller
    // sees -1 as for a failed start.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (stdOut)
        *stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    // A crash also gives -1, so a caller cannot tell it from a failed start or a timeout.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool writeFile(const QString &path, const QByteArray &content, bool old)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            return false;
    }
    if (!old)
        return true;
    // The first entry is the access time and the second the modification time; flags 0 follow a
    // link at `path`.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so it gets one more check after the last wait
    // before false is returned.
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace testutil
