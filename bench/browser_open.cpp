// Opening a folder in the main window: the time from asking for the folder
// until the list holds its names, the first time and again, and the peak
// resident memory for folders of different sizes.
//
//   browser_open FOLDER [FOLDER...]
//
// Run it once per folder size to compare peak memory (each run reports its
// own VmHWM).
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "engine/appstate.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

long PeakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double OpenMs(TMainForm &form, const QString &folder)
{
    QElapsedTimer t;
    t.start();
    form.BrowseTo(folder);
    while (form.IsBrowsing() || form.Model()->Folder() != folder)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The names are on screen once the view has painted them.
    form.List()->CurrentView()->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList folders = QCoreApplication::arguments().mid(1);
    if (folders.isEmpty()) {
        std::fputs("usage: browser_open FOLDER [FOLDER...]\n", stderr);
        return 2;
    }
    QTemporaryDir settings;
    TAppState state;
    state.settingsPaths = TSettingsPaths::InFolder(settings.path());
    TMainForm form(state);
    form.resize(1400, 900);
    form.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (const QString &folder : folders) {
        const double first = OpenMs(form, folder);
        OpenMs(form, QDir::tempPath());
        const double second = OpenMs(form, folder);
        std::printf("%s: %d items, first %.1f ms, second %.1f ms\n", qPrintable(folder), form.Model()->Count(), first,
                    second);
    }
    std::printf("peak resident memory %ld kB\n", PeakKb());
    return 0;
}
