// Page rendering speed: a printed page of twelve photos (decode and draw), a
// preview repaint from the cell cache, and the drop shadow of one cell.
#include "engine/appstate.h"
#include "engine/cellrender.h"
#include "engine/geometry.h"
#include "engine/imageops.h"
#include "engine/pagerender.h"
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QImage Page(int w, int h, int dpi)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

// A layout of twelve 3000 x 2000 JPEG photos in a 3 x 4 grid with captions.
struct Layout {
    QTemporaryDir dir;
    TAppState app;

    Layout()
    {
        QImage photo(3000, 2000, QImage::Format_RGB32);
        QPainter p(&photo);
        for (int i = 0; i < 20; ++i)
            p.fillRect(i * 150, 0, 150, 2000, QColor::fromHsv(i * 17, 200, 220));
        p.end();
        for (int i = 0; i < 12; ++i) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("p%1.jpg").arg(i));
            photo.save(path, "jpg", 90);
            app.pictures.Add(path);
        }
        TLayoutSettings &s = app.settings;
        s.PageMode = pmColumnsRows;
        s.Columns = 3;
        s.Rows = 4;
        s.RotateBestFit = true;
        s.TextCF2 = QStringLiteral("\\F");
        int page = 0;
        RebuildLayout(app.state, app.metrics, s, app.pictures, page);
    }

    void Device(int w, int h, int dpi, int scrDpi)
    {
        TPageMetrics &m = app.metrics;
        m.dpiX = m.dpiY = dpi;
        m.devTotalWidth = m.devPrintableWidth = m.devPageWidth = w;
        m.devTotalHeight = m.devPrintableHeight = m.devPageHeight = h;
        m.scrDpi = scrDpi;
    }
};

Layout &Shared()
{
    static auto *layout = new Layout();
    return *layout;
}

// A4 at 300 dpi, every photo decoded and reduced to its cell.
void BM_PrintedPageA4At300(benchmark::State &state)
{
    Layout &l = Shared();
    l.app.settings.DropShadow = state.range(0) != 0;
    int page = 0;
    RebuildLayout(l.app.state, l.app.metrics, l.app.settings, l.app.pictures, page);
    for (auto _ : state) {
        QImage img = Page(2480, 3508, 300);
        QPainter p(&img);
        DrawPage(p, img.rect(), 0, nullptr, clWhite, okImage, l.app);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PrintedPageA4At300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The preview of the same page at 60 dpi, repainted with a warm cache.
void BM_PreviewRepaintCached(benchmark::State &state)
{
    Layout &l = Shared();
    l.app.settings.DropShadow = false;
    int page = 0;
    RebuildLayout(l.app.state, l.app.metrics, l.app.settings, l.app.pictures, page);
    l.Device(2480, 3508, 300, 60);
    auto paint = [&] {
        l.app.cellCache.Clear(PreviewCacheBudget);
        QImage img = Page(496, 702, 60);
        QPainter p(&img);
        DrawPage(p, img.rect(), 0, nullptr, clWhite, okPreview, l.app);
        p.end();
        return img;
    };
    paint();  // fills the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(paint().constBits());
    l.app.cellCache.Clear(0);
}
BENCHMARK(BM_PreviewRepaintCached)->Unit(benchmark::kMillisecond);

// Soft shadow of a cell bitmap of about 4 x 6 inches at 300 dpi.
void BM_SoftShadow(benchmark::State &state)
{
    QImage src(1200, 1800, QImage::Format_RGB888);
    src.fill(Qt::red);
    for (auto _ : state) {
        QImage img = AddTransparentMargin(src, 37);
        SoftShadow(img, 12.5, 6);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_SoftShadow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
