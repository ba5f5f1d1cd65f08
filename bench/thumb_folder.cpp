// Makes the thumbnails of every picture in a folder the way the file list
// asks for them (all at once, on every core) and reports the time until the
// last one arrived, how many pictures were decoded and the peak memory.
//
//   thumb_folder FOLDER SIZE CACHE_DIR
//
// Prints one line: "pictures=N seconds=S decoded=D peak_rss_mb=M".
#include "platform/picturedecode.h"
#include "platform/thumbnailer.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: thumb_folder FOLDER SIZE CACHE_DIR\n");
        return 2;
    }
    const QDir folder(args[1]);
    const int size = args[2].toInt();
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files,
                                                QDir::Name))
        paths << folder.absoluteFilePath(name);
    if (paths.isEmpty() || size <= 0) {
        std::fprintf(stderr, "no pictures or no size\n");
        return 2;
    }

    TThumbnailer thumbs(TThumbStore({args[3]}));
    // Thumbnails at this size are made from the picture itself, as vipsthumbnail does.
    thumbs.setHighQuality(true);
    int arrived = 0;
    QElapsedTimer clock;
    QObject::connect(&thumbs, &TThumbnailer::thumbnailReady, &app, [&](const QString &, const QImage &) {
        if (++arrived == paths.size())
            app.quit();
    });
    const quint64 decodesBefore = PictureDecodeCount();
    clock.start();
    QTimer::singleShot(0, &app, [&] {
        for (const QString &p : paths)
            thumbs.request(p, size);
    });
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("pictures=%lld seconds=%.3f decoded=%llu peak_rss_mb=%.1f\n", qlonglong(paths.size()), seconds,
                static_cast<unsigned long long>(PictureDecodeCount() - decodesBefore), ru.ru_maxrss / 1024.0);
    return 0;
}
