#pragma once
// The whole application with its windows: splash, main window, message loop.
#include <QStringList>

struct TAppState;

// Runs the windows until the main window closes. `args` are the program's
// arguments without the program name (none, a folder, a picture, a project,
// or "-p FOLDER"). A QApplication must exist.
int RunBrowserWindows(TAppState &app, const QStringList &args);
