// Preview speed of the layout window: the first complete paint of a 4 x 5
// page of unseen photographs, the longest stall of the event loop during
// it, and the repaint of a page already seen.
//
//   preview_bench FOLDER [WIDTHxHEIGHT] [SCALES_FILE]
//   preview_bench --changes [FOLDER]
//
// --changes: a 4 x 4 Flexible Grid page of 15 photographs with a
// background picture and drop shadows; for each of the common changes
// (switching the page mode, the output tab, shadows on, multiply, a blank
// cell, undo, redo, a preset) the longest stall of the event loop, the
// time until the final page is on screen and the time the page alone
// takes to compose. Without FOLDER (or with fewer than 15 JPEG files in
// it) photographs of 3000 x 2000 pixels are made for the run.
//
// Takes the first 20 JPEG files of FOLDER (sorted by name). The window is
// sized so that its preview panel is WIDTHxHEIGHT (default 1920x1080). When
// SCALES_FILE is given, one line "REDUCTION PATH" per decode is written to
// it, so that a script can time djpeg at the same DCT scales.
#include "engine/appstate.h"
#include "engine/celledit.h"
#include "engine/cellrender.h"
#include "layout/layoutform_cells.h"
#include "layout/previewcompose.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include "layout/browserlink.h"
#include "layout/layoutform.h"
#include "layout/previewbox.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Times every event the user-interface thread handles (the outermost
// dispatch only), so that a stall of the event loop can be told apart:
// work of ours on that thread, or the thread waiting for a core.
class TTimingApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *e) override
    {
        if (!recording || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, e);
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const qint64 cpu0 = ThreadCpuNs();
        const bool r = QApplication::notify(receiver, e);
        const qint64 ns = t.nsecsElapsed(), cpu = ThreadCpuNs() - cpu0;
        --m_depth;
        if (ns > longestNs) {
            longestNs = ns;
            longestCpuNs = cpu;
            longestWhat = QStringLiteral("%1 to %2")
                              .arg(int(e->type()))
                              .arg(QLatin1String(receiver->metaObject()->className()));
        }
        return r;
    }

    static qint64 ThreadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    bool recording = false;
    qint64 longestNs = 0, longestCpuNs = 0;
    QString longestWhat;

private:
    int m_depth = 0;
};

// Photographs for a run without a folder: smooth gradients with grain, so
// that they decode like photographs do.
QStringList MakePhotos(const QString &dir, int count)
{
    QStringList out;
    QRandomGenerator rng(7);
    for (int i = 0; i < count; ++i) {
        QImage img(3000, 2000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, img.width(), img.height());
        g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
        g.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
        p.fillRect(img.rect(), g);
        p.end();
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int n = int(rng.bounded(24)) - 12;
                const QRgb c = line[x];
                line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                               std::clamp(qBlue(c) + n, 0, 255));
            }
        }
        const QString f = QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        img.save(f, "JPEG", 90);
        out << f;
    }
    return out;
}

int RunChanges(TTimingApp &qapp, const QString &folder)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QStringList photos;
    if (!folder.isEmpty()) {
        QDir dir(folder);
        for (const QString &f : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
                                              QDir::Files, QDir::Name))
            photos << dir.filePath(f);
    }
    if (photos.size() < 16) {
        QDir().mkpath(home.filePath(QStringLiteral("photos")));
        photos = MakePhotos(home.filePath(QStringLiteral("photos")), 16);
    }
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(home.filePath(QStringLiteral("settings")));
    for (int i = 0; i < 15; ++i)
        app.pictures.Add(photos[i]);
    app.currentdir = QFileInfo(photos[0]).absolutePath();

    TPlainBrowserLink link(app);
    TLayoutForm form(app, link, nullptr);
    form.showMessage = [](const QString &, const QString &, bool) {};
    form.setMinimumSize(0, 0);
    // A full-screen window at twice the scale draws as many pixels.
    const QSize panel = qEnvironmentVariableIsSet("PREVIEW_PANEL")
                            ? QSize(qEnvironmentVariable("PREVIEW_PANEL").section(QLatin1Char('x'), 0, 0).toInt(),
                                    qEnvironmentVariable("PREVIEW_PANEL").section(QLatin1Char('x'), 1, 1).toInt())
                            : QSize(1500, 1000);
    form.resize(panel + QSize(400, 200));
    form.show();
    QCoreApplication::processEvents();
    form.resize(form.size() + panel - form.paPaint->size());
    QCoreApplication::processEvents();
    app.settings.PageMode = pmColumnsRows;
    app.settings.Columns = 4;
    app.settings.Rows = 4;
    app.settings.Spacing = 3;
    app.settings.DropShadow = true;
    app.settings.ImageFilename = photos[15];
    app.settings.UseImageAsLogo = false;
    app.settings.BackgroundOpacity = 40;
    form.RefreshAfterSettingsChange(false);

    auto settle = [&]() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (form.PreviewComplete() && form.Decoder().Pending() == 0 && !form.painting &&
                !form.screenBackBitmap.isNull())
                break;
        }
        QCoreApplication::processEvents();
    };
    settle();
    form.SaveAsPreset(QStringLiteral("Bench"));
    settle();
    PPictureRec third = app.pictures[2];

    struct Change {
        const char *name;
        std::function<void()> before;  // not timed
        std::function<void()> change;
    };
    TCellEditor &cells = *form.CellEditor();
    const std::vector<Change> changes = {
        {"switch to Flexible Grid", [&] { form.rbFullSize->setChecked(true); form.rbFullSizeClick(); },
         [&] { form.rbColumnsRows->setChecked(true); form.rbColumnsRowsClick(); }},
        {"output tab PDF -> Image", {}, [&] { form.apcOutput->setCurrentIndex(2); }},
        {"output tab Image -> PDF", {}, [&] { form.apcOutput->setCurrentIndex(1); }},
        {"shadows on",
         [&] { form.cbShadows->setChecked(false); form.cbShadowsClick(); },
         [&] { form.cbShadows->setChecked(true); form.cbShadowsClick(); }},
        {"multiply (2 copies)", {},
         [&] {
             EditMultiply(app, cells.UndoStack, third, 2);
             form.RebuildLayout();
             form.PaintPreview();
         }},
        {"insert blank cell", {},
         [&] {
             EditInsertBlank(app, cells.UndoStack, third);
             form.RebuildLayout();
             form.PaintPreview();
         }},
        {"undo", {}, [&] { cells.Undo(); }},
        {"redo", {}, [&] { cells.Redo(); }},
        {"choose a preset",
         [&] { form.cbShadows->setChecked(false); form.cbShadowsClick(); },
         [&] { form.dxBarCombo1Change(form.dxBarCombo1->findText(QStringLiteral("Bench"))); }},
    };

    std::printf("%-26s %12s %12s %12s %7s\n", "change", "stall ms", "final ms", "compose ms",
                "ratio");
    double worstStall = 0, worstRatio = 0;
    for (const Change &c : changes) {
        if (c.before) {
            c.before();
            settle();
        }
        qint64 longest = 0, last = 0;
        QElapsedTimer clock;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&]() {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        bool done = false;
        qapp.longestNs = 0;
        qapp.longestWhat.clear();
        qapp.recording = true;
        clock.start();
        last = 0;
        tick.start();
        QTimer::singleShot(0, &form, [&]() { c.change(); });
        QTimer::singleShot(1, &form, [&]() { done = true; });
        while (!done || !form.PreviewComplete() || form.painting || form.Decoder().Pending() > 0 ||
               (HasPageBackground(app) && form.screenBackBitmap.isNull()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double finalMs = clock.nsecsElapsed() / 1e6;
        tick.stop();
        qapp.recording = false;
        longest = std::max(longest, qapp.longestNs);
        // The same page composed with nothing else to do: what the final
        // pass costs without the user-interface thread's part.
        std::vector<double> runs;
        for (int k = 0; k < 5; ++k) {
            auto pass = MakePreviewPass(app);
            pass->page = form.page;
            pass->size = app.metrics.previewRect.size();
            pass->printable = QRect(app.metrics.scrOffX, app.metrics.scrOffY,
                                    app.metrics.scrPrintableWidth, app.metrics.scrPrintableHeight);
            pass->target = pass->printable;
            pass->scrDpi = app.metrics.scrDpi;
            pass->background = form.screenBackBitmap;
            QElapsedTimer t;
            t.start();
            ComposePreviewPass(*pass, {});
            runs.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(runs.begin(), runs.end());
        const double composeMs = runs[2];
        const double ratio = finalMs / std::max(0.001, composeMs);
        worstStall = std::max(worstStall, longest / 1e6);
        worstRatio = std::max(worstRatio, ratio);
        std::printf("%-26s %12.1f %12.1f %12.1f %7.2f  (longest event: %s)\n", c.name,
                    longest / 1e6, finalMs, composeMs, ratio, qPrintable(qapp.longestWhat));
    }
    std::printf("page bitmap %dx%d, %d cells, longest stall %.1f ms, worst final/compose %.2f\n",
                form.screenPageBitmap.width(), form.screenPageBitmap.height(),
                app.pictures.Count(), worstStall, worstRatio);
    form.Decoder().WaitForIdle();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTimingApp qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelan"));
    QApplication::setApplicationName(QStringLiteral("SheetcrafterBench"));
    InstallFontSubstitutes();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args[1] == QStringLiteral("--changes"))
        return RunChanges(qapp, args.value(2));
    if (args.size() < 2) {
        std::fputs("usage: preview_bench FOLDER [WIDTHxHEIGHT] [SCALES_FILE]\n", stderr);
        return 2;
    }
    QSize panel(1920, 1080);
    if (args.size() > 2) {
        const QStringList wh = args[2].split(QLatin1Char('x'));
        if (wh.size() == 2)
            panel = QSize(wh[0].toInt(), wh[1].toInt());
    }
    QDir dir(args[1]);
    QStringList files = dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
                                      QDir::Files, QDir::Name);
    if (files.size() < 20) {
        std::fprintf(stderr, "need 20 JPEG files in %s\n", qPrintable(args[1]));
        return 2;
    }
    files = files.mid(0, 20);

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(home.filePath(QStringLiteral("settings")));
    for (const QString &f : files)
        app.pictures.Add(dir.filePath(f));
    app.currentdir = dir.absolutePath();

    TPlainBrowserLink link(app);
    TLayoutForm form(app, link, nullptr);
    form.setMinimumSize(0, 0);
    // Size the window so that the preview panel gets the asked size.
    form.resize(panel + QSize(400, 200));
    form.show();
    QCoreApplication::processEvents();
    form.resize(form.size() + panel - form.paPaint->size());
    QCoreApplication::processEvents();
    app.settings.PageMode = pmColumnsRows;
    app.settings.Columns = 4;
    app.settings.Rows = 5;
    app.settings.Spacing = 2;
    form.SettingsToControls();
    form.RebuildLayout();
    form.UpdatePageMetrics();
    QCoreApplication::processEvents();
    form.Decoder().WaitForIdle();
    QCoreApplication::processEvents();

    // Forget everything the set-up decoded: the page is unseen again.
    app.cellCache.Clear(0);
    form.Decoder().Reset();
    struct Decode {
        int reduction;
        QString path;
    };
    std::vector<Decode> decodes;
    QMutex lock;
    form.Decoder().decodeFunction = [&](const TCellRequest &req) {
        TDecodedPicture d = DecodeCellRequest(req);
        QMutexLocker l(&lock);
        decodes.push_back({d.reduction, req.path});
        return d;
    };

    // The event loop's longest stall: gaps between ticks of a 1 ms timer.
    qint64 longest = 0, last = 0;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    bool complete = false;
    QObject::connect(&form, &TLayoutForm::pageComplete, [&]() { complete = true; });

    qapp.recording = true;
    const qint64 uiCpu0 = TTimingApp::ThreadCpuNs();
    clock.start();
    tick.start();
    last = clock.nsecsElapsed();
    QTimer::singleShot(0, &form, [&]() { form.PaintPreview(); });
    while (!(complete && form.Decoder().Pending() == 0) || clock.elapsed() < 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double firstPaintMs = clock.nsecsElapsed() / 1e6;
    const double uiCpuMs = (TTimingApp::ThreadCpuNs() - uiCpu0) / 1e6;
    qapp.recording = false;
    tick.stop();

    // Ordinary repaints copy the page bitmap; a full render of the seen page
    // takes every picture from the cache.
    const int repeats = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeats; ++i)
        form.PaintBox->repaint();
    const double repaintMs = t.nsecsElapsed() / 1e6 / repeats;
    const int decodedBefore = int(decodes.size());
    t.restart();
    for (int i = 0; i < repeats; ++i)
        form.PaintPreview();
    const double rerenderMs = t.nsecsElapsed() / 1e6 / repeats;
    QCoreApplication::processEvents();

    std::printf("preview %dx%d, page bitmap %dx%d, %d cells\n", form.paPaint->width(),
                form.paPaint->height(), form.screenPageBitmap.width(),
                form.screenPageBitmap.height(), int(files.size()));
    std::printf("first complete paint: %.1f ms (%d decodes)\n", firstPaintMs, decodedBefore);
    std::printf("longest event-loop stall during it: %.1f ms\n", longest / 1e6);
    std::printf("longest event handled during it: %.1f ms (%.1f ms of it on the CPU; event %s)\n",
                qapp.longestNs / 1e6, qapp.longestCpuNs / 1e6, qPrintable(qapp.longestWhat));
    std::printf("user-interface thread CPU time during it: %.1f ms\n", uiCpuMs);
    std::printf("repaint of the seen page (copy): %.2f ms\n", repaintMs);
    std::printf("full render of the seen page from the cache: %.1f ms (%d new decodes)\n",
                rerenderMs, int(decodes.size()) - decodedBefore);
    if (args.size() > 3) {
        QFile out(args[3]);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream s(&out);
            for (int i = 0; i < decodedBefore; ++i)
                s << decodes[size_t(i)].reduction << ' ' << decodes[size_t(i)].path << '\n';
        }
    }
    form.Decoder().WaitForIdle();
    return 0;
}
