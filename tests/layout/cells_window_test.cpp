// Cell editing in the real layout window: edits made through the window's
// preview and controls, then the page drawn for an image file.
#include "common/testutil.h"
#include "engine/pagerender.h"
#include "layout/browserlink.h"
#include "layout/commandpanel.h"
#include "layout/layoutform.h"
#include "layout/previewbox.h"
#include "platform/settingsstore.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

bool Close(QRgb px, const QColor &c)
{
    return std::abs(qRed(px) - c.red()) <= 40 && std::abs(qGreen(px) - c.green()) <= 40 &&
           std::abs(qBlue(px) - c.blue()) <= 40;
}

class CellsWindow : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::unique_ptr<TAppState> app;
    std::unique_ptr<TPlainBrowserLink> link;
    std::unique_ptr<TLayoutForm> form;
    TCellEditor *ed = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
        app = std::make_unique<TAppState>();
        app->settingsPaths = TSettingsPaths::InFolder(tmp.filePath(QStringLiteral("settings")));
        link = std::make_unique<TPlainBrowserLink>(*app);
    }
    void TearDown() override
    {
        if (form) {
            form->Decoder().WaitForIdle();
            QCoreApplication::processEvents();
        }
        form.reset();
    }

    QString Quadrants(const QString &name)
    {
        QImage img(400, 400, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(0, 0, 200, 200, kRed);
        p.fillRect(200, 0, 200, 200, kGreen);
        p.fillRect(0, 200, 200, 200, kBlue);
        p.fillRect(200, 200, 200, 200, kYellow);
        p.end();
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(img.save(path, "png"));
        return path;
    }
    QString Solid(const QString &name, const QColor &c)
    {
        return testutil::writeSolidPicture(tmp.path(), name, 300, 300, c, "png");
    }

    void Open(int columns, int rows, const std::function<void(TLayoutSettings &)> &more = {})
    {
        WriteSetting(app->settingsPaths, Setting::ActiveOutput, 1);  // the PDF tab
        TLayoutSettings &ls = app->settings;
        ls.PageMode = pmColumnsRows;
        ls.Columns = columns;
        ls.Rows = rows;
        ls.Spacing = 0;
        ls.PictureBorder = 0;
        ls.DropShadow = false;
        ls.TextCF3.clear();
        ls.TextPH2.clear();
        if (more)
            more(ls);
        const TLayoutSettings wanted = ls;
        form = std::make_unique<TLayoutForm>(*app, *link, nullptr);
        form->showMessage = [](const QString &, const QString &, bool) {};
        form->resize(1000, 760);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        if (!(app->settings == wanted)) {
            app->settings = wanted;
            form->RefreshAfterSettingsChange(false);
        }
        ASSERT_TRUE(WaitComplete());
        ed = form->CellEditor();
        ASSERT_NE(ed, nullptr);
    }

    bool WaitComplete()
    {
        return testutil::waitUntil([this] { return form->PreviewComplete(); }, 20000);
    }

    // Paint-box position of the middle of picture `index`'s cell.
    QPoint CellCentre(int index)
    {
        const PPictureRec rec = app->pictures[index];
        for (int i = 0; i < app->cellCache.Count(); ++i) {
            const PScreenCellData e = app->cellCache.Items(i);
            if (e->AssignedPicRec == rec && !e->CellRect.isEmpty())
                return form->PaintBox->FromBitmap(e->CellRect).center();
        }
        ADD_FAILURE() << "picture " << index << " is not on the page";
        return QPoint();
    }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons bs)
    {
        QMouseEvent e(type, pos, form->PaintBox->mapToGlobal(pos), b, bs, Qt::NoModifier);
        QCoreApplication::sendEvent(form->PaintBox, &e);
    }

    // Page 0 drawn as the image output would draw it, at the device size.
    QImage Export()
    {
        const TPageMetrics &m = app->metrics;
        const QRect target = DeviceMarginRect(m, app->settings);
        QImage img(m.devTotalWidth, m.devTotalHeight, QImage::Format_RGB32);
        img.fill(Qt::white);
        const int dpm = int(m.dpiX / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        QPainter p(&img);
        DrawPage(p, target, 0, nullptr, clWhite, okImage, *app);
        return img;
    }
    static int Count(const QImage &img, const QColor &c)
    {
        int n = 0;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                n += Close(img.pixel(x, y), c);
        return n;
    }
};

TEST_F(CellsWindow, ZoomAndPanThroughThePreviewShowOneQuarterOnThePage)
{
    app->pictures.Add(Quadrants(QStringLiteral("q.png")));
    // An A4 page with top and bottom margins that leave a square.
    Open(1, 1, [](TLayoutSettings &s) {
        s.MarginUnit = luInch;
        s.MarginL = s.MarginR = 0;
        s.MarginT = s.MarginB = (11.69 - 8.27) / 2;
    });
    const QPoint c = CellCentre(0);
    Mouse(QEvent::MouseMove, c + QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    EXPECT_EQ(form->paCommand, ed->paCommand);
    ed->paCommand->tbZoomfactor->setValue(200);
    Mouse(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        Mouse(QEvent::MouseMove, c + QPoint(60 * i, 60 * i), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, c + QPoint(600, 600), Qt::LeftButton, Qt::NoButton);
    const PPictureRec q = app->pictures[0];
    EXPECT_DOUBLE_EQ(q->zoomfactor, 2.0);
    EXPECT_LT(q->panHorizontal, 0);
    EXPECT_LT(q->panVertical, 0);

    // The cell is square but for rounding, so the window is the top-left
    // quarter but for a sliver.
    const QImage page = Export();
    const int red = Count(page, kRed);
    EXPECT_GT(red, 1000);
    EXPECT_LT(Count(page, kGreen), red / 50);
    EXPECT_LT(Count(page, kBlue), red / 50);
    EXPECT_EQ(Count(page, kYellow), 0);

    // Ctrl+Z takes the drag back: the middle of the picture shows all four.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(q->panHorizontal, 0.0);
    const QImage centred = Export();
    for (const QColor &col : {kRed, kGreen, kBlue, kYellow})
        EXPECT_GT(Count(centred, col), 1000);
    // Ctrl+Shift+Z puts it back.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_LT(q->panHorizontal, 0);
}

TEST_F(CellsWindow, ExpandFromTheCellMenuCoversTheWholeGrid)
{
    app->pictures.Add(Solid(QStringLiteral("a.png"), kRed));
    app->pictures.Add(Solid(QStringLiteral("b.png"), kGreen));
    Open(2, 2);
    Mouse(QEvent::MouseButtonPress, CellCentre(0), Qt::RightButton, Qt::RightButton);
    ASSERT_TRUE(ed->PopupMenu1->isVisible());
    EXPECT_TRUE(ed->Enlarge1->isEnabled());
    EXPECT_FALSE(ed->Reduce1->isEnabled());
    ed->PopupMenu1->hide();
    ed->Enlarge1->trigger();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(app->pictures[0]->ncols, 2);
    EXPECT_EQ(app->pictures[0]->nrows, 2);
    EXPECT_EQ(app->state.LastPage, 1);  // the second picture moved on

    const QImage page = Export();
    EXPECT_EQ(Count(page, kGreen), 0);
    // The square picture spans both columns: its red is as wide as the area
    // inside the margins.
    const QRect target = DeviceMarginRect(app->metrics, app->settings);
    int left = page.width(), right = -1;
    const int y = target.y() + target.height() / 2;
    for (int x = 0; x < page.width(); ++x)
        if (Close(page.pixel(x, y), kRed)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_LE(std::abs(left - target.x()), 3);
    EXPECT_LE(std::abs(right + 1 - (target.x() + target.width())), 3);
}

}  // namespace
