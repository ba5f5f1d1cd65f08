#pragma once
// Runs the built program for the command-line tests: in the environment a
// test hands in, with a time limit, keeping both outputs and how it ended.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace clirun {

struct TResult {
    bool crashed = true;  // ended by a signal, or never started or ended
    int exitCode = -1;    // -1 unless it exited on its own
    QString out, err;
};

// The test's own environment without the variables named (a display, say).
inline QProcessEnvironment EnvironmentWithout(std::initializer_list<const char *> names)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : names)
        env.remove(QLatin1String(name));
    return env;
}

inline TResult Run(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SC_BINARY_DIR "/sheetcrafter"), args);
    TResult r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace clirun
