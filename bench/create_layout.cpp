// "Create Layout" with many marked photos: how long the window stops
// answering while the marked pictures become the picture list.
//
//   create_layout [COUNT] [FOLDER]
//
// Without FOLDER, COUNT copies (2,000 by default) of one 4000 x 3000 JPEG
// with an EXIF block are made in a temporary folder. Reported, each the
// median of five runs from an empty picture list:
//  - the whole list made on the calling thread, as it was before the reading
//    moved to a worker;
//  - with the window: the total time, and the longest stretch in which its
//    event loop did not run (a timer asks every millisecond).
// The files are in the page cache after the first run; a network folder
// adds its latency to every header read, on the worker only.
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/marks.h"
#include "engine/appstate.h"
#include "engine/picturelist.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A JPEG as a camera writes it: a large picture behind an APP1 block.
QByteArray CameraLikeJpeg()
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    img.fill(QColor(120, 140, 160));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpg");
    w.setQuality(80);
    w.write(img);
    QByteArray jpeg = buf.data();
    // An APP1 "Exif" block of 20 kB after SOI, as cameras put their tags and
    // a thumbnail there.
    QByteArray app1("Exif\0\0", 6);
    app1 += QByteArray(20000, '\0');
    const int len = int(app1.size()) + 2;
    QByteArray seg;
    seg += char(0xFF);
    seg += char(0xE1);
    seg += char((len >> 8) & 0xFF);
    seg += char(len & 0xFF);
    seg += app1;
    jpeg.insert(2, seg);
    return jpeg;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const int count = args.value(0, QStringLiteral("2000")).toInt();
    QTemporaryDir tmp;
    QString folder = args.value(1);
    if (folder.isEmpty()) {
        folder = tmp.path() + QStringLiteral("/photos");
        QDir().mkpath(folder);
        const QByteArray jpeg = CameraLikeJpeg();
        for (int i = 0; i < count; ++i) {
            QFile f(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly))
                f.write(jpeg);
        }
    }

    TAppState state;
    QDir().mkpath(tmp.path() + QStringLiteral("/settings"));
    state.settingsPaths = TSettingsPaths::InFolder(tmp.path() + QStringLiteral("/settings"));
    TMainForm form(state);
    form.resize(1200, 800);
    form.show();
    form.BrowseTo(folder);
    while (form.IsBrowsing() || form.Model()->Folder() != folder)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    form.Model()->SetAllMarked(true);
    const QString dir = folder + QLatin1Char('/');

    std::vector<double> blocking, total, longest;
    for (int run = 0; run < 5; ++run) {
        state.pictures.Clear();
        state.checkmarkfilelist.clear();
        SyncCheckmarkList(state.checkmarkfilelist, *form.Model());
        QElapsedTimer t;
        t.start();
        FillPicList(state, *form.Model(), dir, true);
        blocking.push_back(t.nsecsElapsed() / 1e6);

        state.pictures.Clear();
        state.checkmarkfilelist.clear();
        SyncCheckmarkList(state.checkmarkfilelist, *form.Model());
        QElapsedTimer gap;
        double worst = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worst = std::max(worst, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        ticker.start(1);
        t.restart();
        gap.start();
        form.FillPicList();
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        total.push_back(t.nsecsElapsed() / 1e6);
        longest.push_back(worst);
        ticker.stop();
    }
    std::printf("%d marked photos, %d records\n", form.Model()->MarkedCount(), state.pictures.Count());
    std::printf("on the calling thread:   %.0f ms without a break\n", Median(blocking));
    std::printf("through the window:      %.0f ms in all, longest stall of the event loop %.1f ms\n",
                Median(total), Median(longest));
    return 0;
}
