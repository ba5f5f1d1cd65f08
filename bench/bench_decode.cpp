// Decoder speed: header reading per file, and JPEG decoding of a
// 24-megapixel photo at each DCT reduction.
//
// The pictures are made at start-up in a temporary folder. With the
// environment variable SC_BENCH_JPEG set, the 24-megapixel JPEG is written
// to (or taken from) that path, so that bench/decode_bench.sh can time
// djpeg on the very same file.
#include "platform/decode_common.h"
#include "platform/decode_jpeg.h"
#include "platform/picturedecode.h"
#include "photolike.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_jpeg;
QString g_progressive;
std::map<std::string, QString> g_headerFiles;

void prepare()
{
    g_dir = new QTemporaryDir;
    const QByteArray env = qgetenv("SC_BENCH_JPEG");
    g_jpeg = env.isEmpty() ? g_dir->filePath("photo24.jpg") : QString::fromLocal8Bit(env);
    if (!QFileInfo::exists(g_jpeg) && !photoLike(6000, 4000).save(g_jpeg, "jpg", 90))
        std::abort();
    g_progressive = g_dir->filePath("photo24-progressive.jpg");
    QImageWriter pw(g_progressive, "jpg");
    pw.setProgressiveScanWrite(true);
    pw.setQuality(90);
    if (!pw.write(QImage(g_jpeg)))
        std::abort();
    const QImage small = photoLike(1200, 800);
    for (const char *fmt : {"png", "tiff", "bmp"}) {
        const QString path = g_dir->filePath(QStringLiteral("small.") + fmt);
        if (!small.save(path, fmt))
            std::abort();
        g_headerFiles[fmt] = path;
    }
    g_headerFiles["jpeg24mp"] = g_jpeg;
}

void BM_ReadPictureParams(benchmark::State &state, const std::string &kind)
{
    const QString path = g_headerFiles.at(kind);
    for (auto _ : state) {
        const TPictureParams p = ReadPictureParams(path);
        if (!p.ok)
            state.SkipWithError("header not read");
        benchmark::DoNotOptimize(p);
    }
}

// Argument: the reduction factor wanted; the hints are chosen to give it.
void BM_LoadJpeg24MP(benchmark::State &state)
{
    const int factor = int(state.range(0));
    const int hintW = factor == 1 ? 0 : 6000 / factor;
    const int hintH = factor == 1 ? 0 : 4000 / factor;
    for (auto _ : state) {
        const TDecodedPicture d = LoadPictureBitmap(g_jpeg, hintW, hintH, clWhite);
        if (d.bitmap.isNull() || d.reduction != factor)
            state.SkipWithError("unexpected decode");
        benchmark::DoNotOptimize(d.bitmap.constBits());
    }
    state.counters["factor"] = factor;
}

// Progressive 24-megapixel JPEG at 1/8, with and without skipping the AC
// scans that cannot change the result (argument 1: skipping).
void BM_LoadProgressiveJpeg24MPEighth(benchmark::State &state)
{
    decode::TPictureFile file;
    if (!file.open(g_progressive)) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        const decode::TJpegPicture d = decode::DecodeJpeg(file, 750, 500, state.range(0) != 0);
        if (d.image.isNull() || d.reduction != 8)
            state.SkipWithError("unexpected decode");
        benchmark::DoNotOptimize(d.image.constBits());
    }
}

}  // namespace

BENCHMARK(BM_LoadProgressiveJpeg24MPEighth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadPictureParams, jpeg24mp, std::string("jpeg24mp"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadPictureParams, png, std::string("png"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadPictureParams, tiff, std::string("tiff"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadPictureParams, bmp, std::string("bmp"))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadJpeg24MP)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_dir;
    return 0;
}
