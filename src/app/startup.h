#pragma once
// Start of the windows: what the program opens for its command-line
// arguments when it is not running a headless command.
#include <QStringList>

class QApplication;
struct TAppState;

// What the arguments ask the windows to do.
struct TStartRequest {
    enum Kind { skNone, skFolderLayout, skProject } kind = skNone;
    QString path;
};

// "-p FOLDER": a layout of every picture of FOLDER and its subfolders;
// a single ".kvl" file: that project in the layout window. Anything else
// is no layout start.
TStartRequest ParseStartArguments(const QStringList &args);

// Runs the windows for `args` (the arguments after the program name) and
// returns the exit code. The application object must exist.
int RunWindows(TAppState &app, const QStringList &args);
