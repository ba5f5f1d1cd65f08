#pragma once
// Helpers the tests share: temporary folders and picture fixtures.
#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testutil {

// Writes a solid-colour picture with Qt's writer; `format` like "png", "jpg".
// Returns the path, or an empty string when the writer failed.
QString writeSolidPicture(const QString &dir, const QString &name, int w, int h,
                          const QColor &color, const char *format = nullptr, int quality = 90);

// Runs a program and returns its exit code (-1 when it could not start).
int runTool(const QString &program, const QStringList &args, QString *stdOut = nullptr,
            int timeoutMs = 60000);

// Whether a program is on PATH.
bool haveTool(const QString &program);

// Sanitizer builds run several times slower than the normal one: the time
// bounds that tests hold a user-visible reaction to stretch by this factor.
#if defined(__SANITIZE_ADDRESS__)
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif

// Writes `content` to `path`; with `old`, dates it back to 2001, as a file
// left by an earlier run. False when it could not be written or dated.
bool writeFile(const QString &path, const QByteArray &content, bool old = false);

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns
// whether it held. Use it with ASSERT_TRUE: Qt's QTRY_ macros report to QTest,
// not to the test runner, so a timeout inside them passes unnoticed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// Runs `step` on the modal window of type T as soon as it is up (call it
// before the code that runs the window). Returns the timer that waits, to be
// deleted when no such window came.
template <class T>
QPointer<QTimer> WhenModal(std::function<void(T *)> step)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
    return timer;
}

}  // namespace testutil
