// The viewer's speed with 24-megapixel JPEG photographs on a 1920 x 1080
// screen:
//  - first show: from opening the viewer until the fitted picture is painted
//    (from a quick decode at 1/4), beside djpeg decoding the same file at
//    1/4; and until the screen-covering decode (1/2) is in place, beside
//    djpeg at 1/2;
//  - a step to the preloaded picture: from the key until the view has
//    painted the next picture (median of 20 steps);
//  - holding the key through 200 photos (30 steps a second): the longest
//    stall of the event loop and the resident memory before and after.
//
//   viewer_bench [FOLDER]
//
// Without FOLDER the photographs are made in a temporary folder (eight
// different pictures, 200 names as hard links to them).
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/shelllist.h"
#include "engine/appstate.h"
#include "viewer/fullscreenform.h"
#include "viewer/pictureview.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long StatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// A photograph-like picture: smooth colour fields with fine noise, so that
// the JPEG holds as much detail as a camera's.
void MakePhoto(const QString &path, int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(24));
            row[3 * x] = uchar((x * 255 / w + seed * 40 + n) & 255);
            row[3 * x + 1] = uchar((y * 255 / h + n) & 255);
            row[3 * x + 2] = uchar(((x + y) * 128 / (w + h) + seed * 17 + n) & 255);
        }
    }
    img.save(path, "JPEG", 90);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double DjpegMs(const QString &file, int scale)
{
    std::vector<double> runs;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess::execute(QStringLiteral("djpeg"), {QStringLiteral("-scale"), QStringLiteral("1/%1").arg(scale),
                                                   QStringLiteral("-outfile"), QStringLiteral("/dev/null"), file});
        if (i > 0)
            runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return Median(runs);
}

void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class F>
bool WaitFor(F done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void Press(QWidget *w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QString folder = QCoreApplication::arguments().value(1);
    if (folder.isEmpty()) {
        folder = tmp.filePath(QStringLiteral("photos"));
        QDir().mkpath(folder);
        std::fputs("making eight 6000 x 4000 photographs...\n", stderr);
        for (int i = 0; i < 8; ++i)
            MakePhoto(folder + QStringLiteral("/src%1.jpeg").arg(i), 6000, 4000, i);
        for (int i = 0; i < 200; ++i)
            QFile::link(folder + QStringLiteral("/src%1.jpeg").arg(i % 8),
                        folder + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    }
    QDir().mkpath(tmp.filePath(QStringLiteral("settings")));
    TAppState state;
    state.settingsPaths = TSettingsPaths::InFolder(tmp.filePath(QStringLiteral("settings")));
    state.prefs.ShowPicture = false;
    TMainForm form(state);
    TFullScreenForm viewer(state, form);
    // A 1920 x 1080 monitor (the headless platform's own screen is smaller).
    const QRect screen(0, 0, 1920, 1080);
    viewer.monitors = [screen] { return QList<QRect>{screen}; };
    form.Start({folder});
    form.show();
    WaitFor([&] { return !form.IsBrowsing() && form.Model()->Folder() == folder; });
    std::printf("screen %dx%d, %d items, load average %s", screen.width(), screen.height(), form.Model()->Count(),
                [] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    f.open(QIODevice::ReadOnly);
                    return f.readAll().left(15).append('\n').toStdString();
                }()
                    .c_str());
    TPictureView *view = viewer.ImageEnView1;
    int paints = 0;
    struct PaintCount : QObject {
        int *n;
        explicit PaintCount(int *c) : n(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    view->installEventFilter(&counter);

    // First show, the file not in the page cache's favour: each opening is
    // of a picture not yet decoded in this run (the buffer is emptied).
    std::vector<double> firsts, sharps;
    QString firstFile;
    // Each one two places from the last, so that none is the picture the
    // viewer decoded ahead.
    for (int i : {7, 5, 3, 1, 6}) {
        const int row = form.Model()->IndexOfName(QStringLiteral("src%1.jpeg").arg(i));
        firstFile = form.Model()->PathAt(row);
        QElapsedTimer t;
        t.start();
        viewer.OpenViewer(row, laNone);
        WaitFor([&] { return viewer.isVisible() && view->FileName() == firstFile && !viewer.isLoadingImage; });
        view->repaint();
        firsts.push_back(t.nsecsElapsed() / 1e6);
        WaitFor([&] { return !viewer.Refining(); });
        view->repaint();
        sharps.push_back(t.nsecsElapsed() / 1e6);
        viewer.close();
        Spin(300);
    }
    const double dj2 = DjpegMs(firstFile, 2), dj4 = DjpegMs(firstFile, 4);
    std::printf("first show, fitted: median %.1f ms; djpeg -scale 1/4: %.1f ms; ratio %.2f\n", Median(firsts), dj4,
                Median(firsts) / dj4);
    std::printf("screen-covering picture (reduction %d, %dx%d) in place: median %.1f ms; djpeg -scale 1/2: "
                "%.1f ms; ratio %.2f\n",
                view->Reduction(), view->Picture().width(), view->Picture().height(), Median(sharps), dj2,
                Median(sharps) / dj2);

    // Steps to a preloaded picture.
    viewer.OpenViewer(form.Model()->IndexOfName(QStringLiteral("p000.jpg")), laNone);
    WaitFor([&] { return viewer.isVisible() && !viewer.isLoadingImage; });
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
        WaitFor([&] { return viewer.BufferReady(); });
        const QString before = view->FileName();
        const int p0 = paints;
        QElapsedTimer t;
        t.start();
        Press(view, Qt::Key_Space);
        WaitFor([&] { return view->FileName() != before && paints > p0; });
        steps.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("step to the preloaded picture: median %.2f ms, slowest %.2f ms (20 steps)\n", Median(steps),
                *std::max_element(steps.begin(), steps.end()));

    // Holding the key: a press every 33 ms through 200 photographs while a
    // 4 ms timer measures how late the event loop runs it.
    const long rssBefore = StatusKb("VmRSS:");
    double worst = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer probe;
    probe.setInterval(4);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, (now - last) / 1e6);
        last = now;
    });
    probe.start();
    int pressed = 0;
    QTimer repeat;
    repeat.setInterval(33);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        if (pressed++ < 200)
            Press(view, Qt::Key_Space);
    });
    repeat.start();
    long rssPeak = rssBefore;
    WaitFor(
        [&] {
            rssPeak = std::max(rssPeak, StatusKb("VmRSS:"));
            return pressed >= 200;
        },
        120000);
    repeat.stop();
    WaitFor([&] { return !viewer.isLoadingImage && !viewer.isWaitingForBuffer; });
    probe.stop();
    const double seconds = clock.elapsed() / 1000.0;
    Spin(500);
    std::printf("holding the key through 200 photos (%.1f s): longest event-loop stall %.1f ms; resident "
                "memory %ld MB before, %ld MB at most, %ld MB after\n",
                seconds, worst, rssBefore / 1024, rssPeak / 1024, StatusKb("VmRSS:") / 1024);
    viewer.close();
    return 0;
}
