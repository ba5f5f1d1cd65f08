#pragma once
// Helpers the tests share: temporary folders and picture fixtures.
#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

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

}  // namespace testutil
