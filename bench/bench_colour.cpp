// The cost of colour management: a 24-megapixel JPEG decoded at 1/4, once
// with an Adobe RGB profile and once the same file with the profile left
// out, side by side; and the transform alone on the decoded rows.
//
// With SC_BENCH_COLOUR_DIR set, the two files (and 20 copies of each in
// folders "profile" and "plain" under it, for bench/colour_bench.sh's
// contact sheets) are written there instead of a temporary folder.
#include "platform/colour.h"
#include "platform/picturedecode.h"
#include "photolike.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <lcms2.h>

namespace {

QString g_plain;
QString g_profile;
QByteArray g_adobe;

QByteArray adobeRgb()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE p{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve *g = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve *curves[3] = {g, g, g};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &p, curves);
    cmsFreeToneCurve(g);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    QByteArray icc(qsizetype(size), '\0');
    cmsSaveProfileToMem(h, icc.data(), &size);
    cmsCloseProfile(h);
    return icc;
}

// The JPEG with an APP2 marker holding `icc` right after its start.
QByteArray withProfile(const QByteArray &jpeg, const QByteArray &icc)
{
    QByteArray seg("ICC_PROFILE", 12);
    seg.append(char(1)).append(char(1)).append(icc);
    const int len = int(seg.size()) + 2;
    QByteArray out = jpeg.left(2);
    out.append(char(0xFF)).append(char(0xE2)).append(char(len >> 8)).append(char(len & 0xFF)).append(seg);
    out.append(jpeg.mid(2));
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void prepare(const QString &dir)
{
    g_adobe = adobeRgb();
    g_plain = QDir(dir).filePath("photo24.jpg");
    g_profile = QDir(dir).filePath("photo24-adobergb.jpg");
    if (!QFileInfo::exists(g_plain) && !photoLike(6000, 4000).save(g_plain, "jpg", 90))
        std::abort();
    QFile f(g_plain);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray plain = f.readAll();
    const QByteArray profiled = withProfile(plain, g_adobe);
    if (!writeFile(g_profile, profiled))
        std::abort();
    if (qEnvironmentVariableIsSet("SC_BENCH_COLOUR_DIR")) {
        for (const char *sub : {"plain", "profile"}) {
            QDir(dir).mkpath(QLatin1String(sub));
            for (int i = 0; i < 20; ++i)
                if (!writeFile(QDir(dir).filePath(QStringLiteral("%1/photo%2.jpg").arg(QLatin1String(sub)).arg(i, 2, 10, QLatin1Char('0'))),
                               qstrcmp(sub, "plain") == 0 ? plain : profiled))
                    std::abort();
        }
    }
}

void BM_DecodeQuarter(benchmark::State &state)
{
    const bool profile = state.range(0) != 0;
    const QString path = profile ? g_profile : g_plain;
    for (auto _ : state) {
        const TDecodedPicture d = LoadPictureBitmap(path, 1500, 1000, 0xFFFFFF);
        if (d.bitmap.isNull() || d.reduction != 4)
            state.SkipWithError("not decoded at 1/4");
        benchmark::DoNotOptimize(d.bitmap.constBits());
    }
    state.SetLabel(profile ? "Adobe RGB profile" : "no profile");
}
BENCHMARK(BM_DecodeQuarter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transform alone over a 1/4 decode's worth of rows (1500 x 1000).
void BM_TransformRows(benchmark::State &state)
{
    const colour::TTransform t = colour::TransformToSrgb(g_adobe, colour::TSamples::Rgb);
    if (!t) {
        state.SkipWithError("no transform");
        return;
    }
    QImage img = photoLike(1500, 1000);
    for (auto _ : state) {
        for (int y = 0; y < img.height(); ++y)
            colour::Apply(*t, img.scanLine(y), img.scanLine(y), img.width());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * qint64(img.width()) * img.height());
}
BENCHMARK(BM_TransformRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = qEnvironmentVariableIsSet("SC_BENCH_COLOUR_DIR")
                            ? QString::fromLocal8Bit(qgetenv("SC_BENCH_COLOUR_DIR"))
                            : tmp.path();
    QDir().mkpath(dir);
    prepare(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
