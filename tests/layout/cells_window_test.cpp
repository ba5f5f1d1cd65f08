// Cell editing in the real layout window: edits made through the window's
// preview and controls, then the page drawn for an image file.
#include "common/testutil.h"
#include "engine/cellrender.h"
#include "engine/pagerender.h"
#include "layout/browserlink.h"
#include "windowfixture.h"
#include "layout/commandpanel.h"
#include "layout/layoutform.h"
#include "layout/multiply.h"
#include "layout/picturelabeling.h"
#include "layout/previewbox.h"
#include "layout/settings.h"
#include "platform/settingsstore.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPushButton>
#include <QSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <limits>
#include <memory>

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

bool Close(QRgb px, const QColor &c)
{
    return std::abs(qRed(px) - c.red()) <= 40 && std::abs(qGreen(px) - c.green()) <= 40 &&
           std::abs(qBlue(px) - c.blue()) <= 40;
}

class CellsWindow : public TWindowFixture {
protected:
    std::unique_ptr<TLayoutForm> form;
    TCellEditor *ed = nullptr;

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
    // A 1200 x 1200 JPEG of fine stripes, so that a reduced decode blurs
    // them to grey and a stretched reduced bitmap looks unlike a sharp one.
    QString Stripes()
    {
        QImage stripes(1200, 1200, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(stripes.scanLine(y));
            for (int x = 0; x < stripes.width(); ++x)
                line[x] = (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        const QString path = tmp.filePath(QStringLiteral("stripes.jpg"));
        EXPECT_TRUE(stripes.save(path, "jpg", 95));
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

TEST_F(CellsWindow, ZoomAsksTheWorkersForASharperPictureAndDropsStaleOnes)
{
    app->pictures.Add(Stripes());
    Open(3, 3);
    const PPictureRec rec = app->pictures[0];
    auto entry = [&]() -> PScreenCellData {
        for (int i = 0; i < app->cellCache.Count(); ++i)
            if (app->cellCache.Items(i)->AssignedPicRec == rec &&
                !app->cellCache.Items(i)->CellRect.isEmpty())
                return app->cellCache.Items(i);
        return nullptr;
    };
    ASSERT_NE(entry(), nullptr);
    ASSERT_GE(entry()->BitmapJpgScale, 4) << "the fixture must decode reduced at first";

    // Decodes are held until the zoom is done; the ones for the sizes passed
    // on the way come back late, after the last one.
    std::atomic<bool> open{false};
    std::atomic<int> finalHint{std::numeric_limits<int>::max()};
    std::atomic<int> workerDecodes{0}, uiDecodes{0}, entered{0};
    QThread *ui = QThread::currentThread();
    QMutex seenLock;
    std::vector<std::pair<int, int>> seen;  // width hint, reduction
    form->Decoder().decodeFunction = [&](const TCellRequest &req) {
        if (QThread::currentThread() == ui)
            ++uiDecodes;
        ++entered;
        while (!open)
            QThread::msleep(1);
        TDecodedPicture d = DecodeCellRequest(req);
        ++workerDecodes;
        {
            QMutexLocker l(&seenLock);
            seen.emplace_back(req.widthHint, d.reduction);
        }
        if (req.widthHint < finalHint)
            QThread::msleep(150);
        return d;
    };
    const quint64 decodesBefore = PictureDecodeCount();

    const QPoint c = CellCentre(0);
    Mouse(QEvent::MouseMove, c + QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    for (int zoom = 150; zoom <= 400; zoom += 50) {
        const int queued = form->Decoder().Pending();
        ed->paCommand->tbZoomfactor->setValue(zoom);
        // A request of this step starts decoding (and so is decoded to the
        // end) if a worker is free for it before the next step.
        if (form->Decoder().Pending() > queued)
            testutil::waitUntil([&] { return entered >= form->Decoder().Pending(); }, 500);
    }
    EXPECT_DOUBLE_EQ(rec->zoomfactor, 4.0);
    // Meanwhile the cell shows the reduced bitmap, stretched.
    ASSERT_NE(entry(), nullptr);
    EXPECT_GE(entry()->BitmapJpgScale, 4);
    EXPECT_GT(entry()->BitmapStretch, 1.25);

    finalHint = CellRequestFor(*app, rec, entry()->CellRect, app->state.PaperColor).widthHint;
    open = true;
    ASSERT_TRUE(WaitComplete());
    form->Decoder().WaitForIdle();
    ASSERT_TRUE(WaitComplete());

    EXPECT_EQ(uiDecodes, 0);
    EXPECT_GE(workerDecodes, 1);
    // Every decode there was ran on a worker.
    EXPECT_EQ(PictureDecodeCount() - decodesBefore, quint64(workerDecodes));

    // The sizes passed on the way gave blurrier decodes than the last one...
    int finalReduction = 0, staleReduction = 0;
    for (const auto &[hint, reduction] : seen) {
        int &r = hint == finalHint ? finalReduction : staleReduction;
        r = std::max(r, reduction);
    }
    ASSERT_GT(finalReduction, 0);
    ASSERT_GT(staleReduction, finalReduction) << "the fixture must make stale decodes differ";
    // ...and came back later, yet the cell holds the last one and the page
    // shows it.
    const PScreenCellData e = entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->BitmapJpgScale, finalReduction);
    EXPECT_LE(e->BitmapStretch, 1.25);
    QImage fresh = form->screenPageBitmap.copy();
    TCellEditHost &host = *form;
    RedrawCell(*app, e, false, fresh, host.CellUnderlay());
    EXPECT_EQ(form->screenPageBitmap.copy(e->CellRect), fresh.copy(e->CellRect));
}

// Each dialog cell editing opens goes through the window's dialog runner, so
// that one replacement answers all of them; what the dialog holds when the
// runner returns OK is what the edit takes.
TEST_F(CellsWindow, EveryCellDialogRunsThroughTheWindowsDialogRunner)
{
    app->pictures.Add(Solid(QStringLiteral("a.png"), kRed));
    app->pictures.Add(Solid(QStringLiteral("b.png"), kGreen));
    Open(2, 1, [](TLayoutSettings &s) { s.GrowToFit = false; });  // nothing to pan
    std::vector<std::string> ran;
    form->runDialog = [&](QDialog *d, const std::function<int()> &) {
        ran.push_back(d->metaObject()->className());
        if (auto *m = qobject_cast<TMultiplyForm *>(d)) {
            EXPECT_EQ(m->laPicture->text(), QStringLiteral("a.png"));
            m->JvED_Multiply->setValue(2);
        } else if (auto *l = qobject_cast<TPictureLabelingForm *>(d)) {
            l->ED_CH2->setText(QStringLiteral("typed"));
        } else if (auto *a = qobject_cast<TSettingsForm *>(d)) {
            a->edPH2->setText(QStringLiteral(" Head "));
        }
        return int(QDialog::Accepted);
    };
    const PPictureRec a = app->pictures[0];
    // The menu items act on the cell clicked last.
    auto clickFirst = [&] {
        Mouse(QEvent::MouseButtonPress, CellCentre(0), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, CellCentre(0), Qt::LeftButton, Qt::NoButton);
    };

    clickFirst();
    ed->PictureLabeling1->trigger();
    EXPECT_EQ(a->texth2, QStringLiteral("typed"));

    clickFirst();
    ed->Multiply1->trigger();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(app->pictures.Count(), 4);
    EXPECT_EQ(app->pictures.IndexOf(a), 2);

    form->bbLabeling->click();
    EXPECT_EQ(app->settings.TextPH2, QStringLiteral("Head"));
    ASSERT_TRUE(WaitComplete());

    // A picture dropped beside every cell explains what works, in a message.
    const QPoint c = CellCentre(0);
    Mouse(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, c + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(-20, -20), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(-20, -20), Qt::LeftButton, Qt::NoButton);

    const std::vector<std::string> want = {"TPictureLabelingForm", "TMultiplyForm", "TSettingsForm",
                                           "QMessageBox"};
    EXPECT_EQ(ran, want);
}

// A page painted while one picture is still on its way shows only that cell
// as waiting; the others come from the cell cache as they are.
TEST_F(CellsWindow, CellsFromTheCacheAreNotShownAsWaiting)
{
    app->pictures.Add(Stripes());
    app->pictures.Add(Solid(QStringLiteral("g.png"), kGreen));
    Open(3, 3);
    std::atomic<bool> open{false};
    form->Decoder().decodeFunction = [&](const TCellRequest &req) {
        while (!open)
            QThread::msleep(1);
        return DecodeCellRequest(req);
    };
    Mouse(QEvent::MouseMove, CellCentre(0) + QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    ed->paCommand->tbZoomfactor->setValue(400);  // asks for a sharper picture
    form->PaintPreview();
    const QPoint green = form->PaintBox->ToBitmap(CellCentre(1));
    EXPECT_TRUE(Close(form->screenPageBitmap.pixel(green), kGreen))
        << std::hex << form->screenPageBitmap.pixel(green);
    open = true;
    ASSERT_TRUE(WaitComplete());
}

}  // namespace

namespace {

// Dragging a cell onto another moves its picture there, blank cells as
// well; undo takes it back; a drop beside every cell explains what works.
TEST_F(CellsWindow, DraggingACellOntoAnotherMovesItsPicture)
{
    const QColor colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 4; ++i)
        app->pictures.Add(Solid(QStringLiteral("s%1.png").arg(i), colours[i]));
    Open(2, 2);
    QStringList infos;
    ed->showInformation = [&](const QString &t) { infos << t; };
    const PPictureRec first = app->pictures[0], last = app->pictures[3];
    auto drag = [&](QPoint from, QPoint to) {
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            Mouse(QEvent::MouseMove, from + (to - from) * i / 5, Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(ed->Dragging());
        EXPECT_TRUE(form->PaintBox->findChild<QWidget *>(QStringLiteral("dragGhost"))->isVisible());
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(ed->Dragging());
    };

    drag(CellCentre(0), CellCentre(3));
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(app->pictures.IndexOf(first), 3);
    EXPECT_EQ(app->pictures.IndexOf(last), 2);
    EXPECT_TRUE(infos.isEmpty());

    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(app->pictures.IndexOf(first), 0);
    EXPECT_EQ(app->pictures.IndexOf(last), 3);

    // A blank cell moves like a picture.
    ASSERT_NE(EditInsertBlank(*app, ed->UndoStack, app->pictures[0]), crNone);
    form->RebuildLayout();
    form->PaintPreview();
    ASSERT_TRUE(WaitComplete());
    const PPictureRec blank = app->pictures[0];
    ASSERT_TRUE(blank->isBlank());
    drag(CellCentre(0), CellCentre(2));
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(app->pictures.IndexOf(blank), 2);

    // Dropped beside every cell: nothing moves, and the user learns how.
    const QStringList order = [&] {
        QStringList l;
        for (int i = 0; i < app->pictures.Count(); ++i)
            l << app->pictures[i]->filename;
        return l;
    }();
    drag(CellCentre(1), QPoint(-20, -20));  // off the page
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].contains(QLatin1String("drag a picture onto")));
    for (int i = 0; i < app->pictures.Count(); ++i)
        EXPECT_EQ(app->pictures[i]->filename, order[i]);
}

}  // namespace
