// The layout window driven through its controls under the offscreen
// platform: refresh depths, the preset bar, page navigation and blocked
// layouts, the preview's decoding rules, projects, exports and the start
// arguments.
#include "app/startup.h"
#include "common/fakeprinter.h"
#include "common/testutil.h"
#include "dialogs_util.h"
#include "engine/extensions.h"
#include "layout/browserlink.h"
#include "windowfixture.h"
#include "layout/dpcustompdfsize.h"
#include "layout/imageoptions.h"
#include "layout/layoutform.h"
#include "layout/pdfoptions.h"
#include "layout/previewbox.h"
#include "storage/presets.h"
#include "storage/project.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>
#include <QApplication>
#include <QMenuBar>
#include <QMenu>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TFakeFileDialogs : public TLayoutFileDialogs {
public:
    QString answer;            // what the next dialog returns
    QString lastTitle, lastStart;
    QString OpenFile(QWidget *, const QString &title, const QString &dir,
                     const QString &) override
    {
        lastTitle = title;
        lastStart = dir;
        return answer;
    }
    QString SaveFile(QWidget *, const QString &title, const QString &start, const QString &,
                     QString *) override
    {
        lastTitle = title;
        lastStart = start;
        return answer;
    }
};

class LayoutFormTest : public TWindowFixture {
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        picDir = tmp.filePath(QStringLiteral("pics"));
        QDir().mkpath(picDir);
    }

    void TearDown() override
    {
        if (form) {
            form->Decoder().WaitForIdle();
            QCoreApplication::processEvents();
        }
        form.reset();
    }

    // n pictures of one colour, named with a prefix so that pages can be
    // told apart.
    void AddPictures(int n, const QColor &color, const QString &prefix = QStringLiteral("p"))
    {
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("%1%2.jpg").arg(prefix).arg(app->pictures.Count(), 3,
                                                                              10, QLatin1Char('0'));
            const QString path =
                testutil::writeSolidPicture(picDir, name, 300, 200, color, "jpg");
            ASSERT_FALSE(path.isEmpty());
            app->pictures.Add(path);
        }
        app->currentdir = picDir;
    }

    void Open(int activeOutput = 1)
    {
        // The PDF tab unless a test asks for the printer.
        WriteSetting(app->settingsPaths, Setting::ActiveOutput, activeOutput);
        form = std::make_unique<TLayoutForm>(*app, *link, &printer);
        auto dialogs = std::make_unique<TFakeFileDialogs>();
        files = dialogs.get();
        form->SetFileDialogs(std::move(dialogs));
        form->showMessage = [this](const QString &, const QString &text, bool) {
            messages << text;
        };
        form->askQuestion = [this](const QString &, const QString &text) {
            questions << text;
            return answerYes;
        };
        form->askFormatOptions = [this](TImageFileFormat format, TImageEncodeOptions &o) {
            askedFormats.push_back(format);
            optionsShown = o;
            if (chooseOptions)
                chooseOptions(o);
            return true;
        };
        form->resize(1000, 760);
        form->show();
        QCoreApplication::processEvents();
        if (form->screenPageBitmap.isNull())
            form->PaintPreview();
        ASSERT_TRUE(WaitComplete());
    }

    // Waits until a folder start or a project has been read.
    bool WaitListRead()
    {
        return testutil::waitUntil([this] { return !form->BuildingList(); });
    }

    // Waits until every picture of the shown page has arrived and is drawn.
    bool WaitComplete(int ms = 20000)
    {
        return testutil::waitUntil([this] { return form->PreviewComplete(); }, ms);
    }

    // Colour at the centre of the page bitmap's cell of picture `index`.
    QColor CellCentre(int index)
    {
        PPictureRec rec = app->pictures[index];
        for (int i = 0; i < app->cellCache.Count(); ++i) {
            PScreenCellData e = app->cellCache.Items(i);
            if (e->AssignedPicRec == rec && !e->CellRect.isEmpty())
                return form->screenPageBitmap.pixelColor(e->CellRect.center());
        }
        return QColor();
    }

    QString picDir;
    TFakePrinter printer;
    std::unique_ptr<TLayoutForm> form;
    TFakeFileDialogs *files = nullptr;
    QStringList messages;
    QStringList questions;
    bool answerYes = true;
    std::vector<TImageFileFormat> askedFormats;
    TImageEncodeOptions optionsShown;
    std::function<void(TImageEncodeOptions &)> chooseOptions;
};

bool IsNear(const QColor &a, const QColor &b, int tol = 40)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// ---------------------------------------------------------------------------
// Refresh depths

struct RefreshCase {
    const char *name;
    std::function<void(TLayoutForm &)> act;
    int metrics;   // UpdatePageMetrics runs
    int rebuilds;  // RebuildLayout runs
    bool modified; // the named preset becomes "<Modified>"
    std::function<bool(const TAppState &)> check;
};

TEST_F(LayoutFormTest, EachControlRefreshesAtItsDepth)
{
    AddPictures(8, Qt::darkGreen);
    const std::vector<RefreshCase> cases = {
        {"borders", [](TLayoutForm &f) { QTest::mouseClick(f.CB_Borders, Qt::LeftButton); },
         0, 0, true, [](const TAppState &a) { return a.settings.PictureBorder == 0; }},
        {"shadows", [](TLayoutForm &f) { QTest::mouseClick(f.cbShadows, Qt::LeftButton); }, 0, 0,
         true, [](const TAppState &a) { return a.settings.DropShadow; }},
        {"align", [](TLayoutForm &f) { QTest::mouseClick(f.cbAlignBaseline, Qt::LeftButton); },
         0, 0, true, [](const TAppState &a) { return a.settings.AlignBaseline; }},
        {"grow", [](TLayoutForm &f) { QTest::mouseClick(f.cbGrowToFill, Qt::LeftButton); }, 0, 0,
         true,
         [](const TAppState &a) {
             return a.settings.GrowToFit && a.pictures[0]->zoomfactor == 1.0;
         }},
        {"rotate", [](TLayoutForm &f) { QTest::mouseClick(f.cbRotateBestFit, Qt::LeftButton); },
         0, 0, true,
         [](const TAppState &a) {
             return a.settings.RotateBestFit && a.pictures[1]->rotateset == -1;
         }},
        {"columns", [](TLayoutForm &f) { f.JvED_Columns->setValue(3); }, 0, 1, true,
         [](const TAppState &a) { return a.settings.Columns == 3; }},
        {"rows", [](TLayoutForm &f) { f.JvED_Rows->setValue(1); }, 0, 1, true,
         [](const TAppState &a) { return a.settings.Rows == 1 && a.state.LastPage == 2; }},
        {"spacing", [](TLayoutForm &f) { f.JvedSpacing->setValue(2.5); }, 0, 1, true,
         [](const TAppState &a) { return a.settings.Spacing == 2.5; }},
        {"landscape", [](TLayoutForm &f) { QTest::mouseClick(f.rbPageLandscape, Qt::LeftButton); },
         1, 0, false, [](const TAppState &a) { return a.settings.Landscape; }},
        {"page format",
         [](TLayoutForm &f) {
             f.cbPageFormats->setCurrentIndex(0);
             f.cbPageFormatsSelect(0);
         },
         1, 0, false, [](const TAppState &a) { return a.output.PDFSizeIndex == 0; }},
        {"image tab", [](TLayoutForm &f) { f.apcOutput->setCurrentWidget(f.atsImage); }, 1, 0,
         false, [](const TAppState &a) { return a.metrics.devTotalWidth == a.output.OutImageWidth; }},
        {"simple page", [](TLayoutForm &f) { QTest::mouseClick(f.rbFullSize, Qt::LeftButton); },
         0, 1, true, [](const TAppState &a) { return a.settings.PageMode == pmFullsize; }},
    };
    Open();
    for (const RefreshCase &c : cases) {
        SCOPED_TRACE(c.name);
        form->SaveAsPreset(QStringLiteral("Named"));
        ASSERT_EQ(app->currentPresetName, QStringLiteral("Named"));
        const TRefreshCounters before = form->counters;
        c.act(*form);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->counters.metrics - before.metrics, c.metrics);
        EXPECT_EQ(form->counters.rebuilds - before.rebuilds, c.rebuilds);
        EXPECT_GE(form->counters.paints - before.paints, 1);
        EXPECT_TRUE(c.check(*app));
        if (c.modified) {
            EXPECT_EQ(app->currentPresetName, QString::fromLatin1(NoPresetName));
            EXPECT_EQ(form->dxBarCombo1->currentIndex(), -1);
            EXPECT_EQ(form->dxBarCombo1->placeholderText(), form->MODIFIEDDISPLAY);
            EXPECT_EQ(form->lastpreset, QStringLiteral("Named"));
            EXPECT_FALSE(form->dxbRemovePreset->isEnabled());
        } else {
            EXPECT_EQ(app->currentPresetName, QStringLiteral("Named"));
            EXPECT_EQ(form->dxBarCombo1->currentText(), QStringLiteral("Named"));
        }
        ASSERT_TRUE(WaitComplete());
    }
}

TEST_F(LayoutFormTest, ChangeLockKeepsCodeFromActingAsTheUser)
{
    AddPictures(2, Qt::darkGreen);
    Open();
    const TRefreshCounters before = form->counters;
    form->IncChangeLock();
    form->JvED_Columns->setValue(5);
    form->SettingsToControls();  // nested lock
    form->DecChangeLock();
    EXPECT_EQ(form->ChangeLock(), 0);
    form->DecChangeLock();  // never below 0
    EXPECT_EQ(form->ChangeLock(), 0);
    EXPECT_EQ(form->counters.rebuilds, before.rebuilds);
    // Unlocked, the spin edits act again.
    form->JvED_Columns->setValue(1);
    EXPECT_EQ(form->counters.rebuilds, before.rebuilds + 1);
}

TEST_F(LayoutFormTest, DirectionImagesFollowModeAndRotation)
{
    struct Case {
        TPageMode mode;
        bool rotate, ccw;
        bool left, right;
    };
    const Case cases[] = {
        {pmColumnsRows, false, false, false, false}, {pmColumnsRows, false, true, false, false},
        {pmColumnsRows, true, true, true, false},    {pmColumnsRows, true, false, false, true},
        {pmFullsize, false, true, true, false},      {pmDimension, false, false, false, true},
    };
    AddPictures(1, Qt::darkGreen);
    Open();
    for (const Case &c : cases) {
        app->settings.PageMode = c.mode;
        app->settings.RotateBestFit = c.rotate;
        app->settings.CounterClockwise = c.ccw;
        form->SettingsToControls();
        EXPECT_EQ(!form->imAutoLeft->isHidden(), c.left) << c.mode << c.rotate << c.ccw;
        EXPECT_EQ(!form->imAutoRight->isHidden(), c.right) << c.mode << c.rotate << c.ccw;
    }
    // A click on the visible image turns the direction round.
    QTest::mouseClick(form->imAutoRight, Qt::LeftButton);
    EXPECT_TRUE(app->settings.CounterClockwise);
    EXPECT_FALSE(form->imAutoLeft->isHidden());
    EXPECT_TRUE(form->imAutoRight->isHidden());
}

TEST_F(LayoutFormTest, FormatListsSelectTheCurrentSize)
{
    AddPictures(1, Qt::darkGreen);
    Open();
    app->output.PDFSizeIndex = 12;  // beyond the custom entry
    form->FillPageFormats();
    ASSERT_EQ(form->cbPageFormats->count(), 11);
    EXPECT_EQ(form->cbPageFormats->currentIndex(), 10);

    // 4 x 6 inches entered as 6 x 4 is still the standard entry.
    app->settings.Inches = true;
    app->settings.DimWidth = 6;
    app->settings.DimHeight = 4;
    app->settings.DimOrientation = doPortrait;
    form->FillPhotoSizes();
    EXPECT_EQ(form->cbCellSizes->count(), 10);
    EXPECT_EQ(form->cbCellSizes->currentText(), QStringLiteral("4\" x 6\""));
    // A size of no table entry comes first as the custom entry; centimetre
    // entries lead in centimetres.
    app->settings.Inches = false;
    app->settings.DimWidth = 7 / 2.54;
    app->settings.DimHeight = 9 / 2.54;
    form->FillPhotoSizes();
    EXPECT_EQ(form->cbCellSizes->count(), 11);
    EXPECT_EQ(form->cbCellSizes->currentIndex(), 0);
    EXPECT_EQ(form->cbCellSizes->itemText(0), QStringLiteral("7cm x 9cm"));
    EXPECT_EQ(form->cbCellSizes->itemText(1), QStringLiteral("9cm x 13cm"));
    // Choosing an entry takes its sides in inches.
    form->cbCellSizesSelect(2);  // 10 x 15 cm
    EXPECT_FALSE(app->settings.Inches);
    EXPECT_NEAR(app->settings.DimWidth, 10 / 2.54, 1e-9);
    EXPECT_NEAR(app->settings.DimHeight, 15 / 2.54, 1e-9);
}

// ---------------------------------------------------------------------------
// Preset bar

TEST_F(LayoutFormTest, PresetBarStoresAndRestoresTheUnnamedPreset)
{
    AddPictures(3, Qt::darkGreen);
    LoadPresetList(*app);
    app->settings.Columns = 2;
    StorePreset(*app, QStringLiteral("Two"));
    app->settings = TLayoutSettings();
    Open();
    ASSERT_EQ(app->currentPresetName, QString::fromLatin1(NoPresetName));
    EXPECT_EQ(form->dxBarCombo1->currentText(), form->DEFAULTPRESETDISPLAY);
    EXPECT_FALSE(form->dxbRemovePreset->isEnabled());

    form->JvED_Columns->setValue(4);  // unnamed work
    const int two = form->dxBarCombo1->findText(QStringLiteral("Two"));
    ASSERT_GE(two, 0);
    form->dxBarCombo1->setCurrentIndex(two);
    form->dxBarCombo1Change(two);
    EXPECT_EQ(app->settings.Columns, 2);
    EXPECT_EQ(form->JvED_Columns->value(), 2);
    EXPECT_TRUE(form->dxbRemovePreset->isEnabled());

    // Back to "<None>": the unnamed work returns.
    const int none = form->dxBarCombo1->findText(form->DEFAULTPRESETDISPLAY);
    form->dxBarCombo1->setCurrentIndex(none);
    form->dxBarCombo1Change(none);
    EXPECT_EQ(app->settings.Columns, 4);
    EXPECT_EQ(form->JvED_Columns->value(), 4);

    // Saving names it; removing leaves the settings to the unnamed preset.
    form->SaveAsPreset(QStringLiteral("Four"));
    EXPECT_EQ(form->dxBarCombo1->currentText(), QStringLiteral("Four"));
    EXPECT_TRUE(app->presetNames.contains(QStringLiteral("Four")));
    form->dxbRemovePresetClick();
    EXPECT_EQ(app->currentPresetName, QString::fromLatin1(NoPresetName));
    EXPECT_EQ(form->dxBarCombo1->currentText(), form->DEFAULTPRESETDISPLAY);
    EXPECT_EQ(form->dxBarCombo1->findText(QStringLiteral("Four")), -1);
    EXPECT_FALSE(app->presetNames.contains(QStringLiteral("Four")));
    EXPECT_EQ(app->settings.Columns, 4);
    EXPECT_TRUE(form->lastpreset.isEmpty());
}

TEST_F(LayoutFormTest, ClosingStoresTheUnnamedPresetAndTheWindowState)
{
    AddPictures(2, Qt::darkGreen);
    Open();
    form->JvED_Columns->setValue(5);
    form->apcOutput->setCurrentWidget(form->atsImage);
    form->close();
    EXPECT_TRUE(form->screenPageBitmap.isNull());
    EXPECT_EQ(app->cellCache.Count(), 0);
    EXPECT_EQ(ReadSetting(app->settingsPaths, Setting::ActiveOutput), 2);
    EXPECT_EQ(ReadSetting(app->settingsPaths, Setting::LayoutPreset),
              QString::fromLatin1(NoPresetName));
    app->settings = TLayoutSettings();
    ApplyPreset(*app, QString::fromLatin1(NoPresetName));
    EXPECT_EQ(app->settings.Columns, 5);
}

// ---------------------------------------------------------------------------
// Navigation and blocked layouts

TEST_F(LayoutFormTest, NavigationButtonsFollowThePage)
{
    AddPictures(13, Qt::darkGreen);  // 2 x 3: three pages
    Open();
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(form->bbFirst->isEnabled());
    EXPECT_FALSE(form->bbPrev->isEnabled());
    EXPECT_TRUE(form->bbNext->isEnabled());
    EXPECT_TRUE(form->bbLast->isEnabled());

    QTest::mouseClick(form->bbLast, Qt::LeftButton);
    EXPECT_EQ(form->page, 2);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("3 / 3"));
    EXPECT_TRUE(form->bbFirst->isEnabled());
    EXPECT_TRUE(form->bbPrev->isEnabled());
    EXPECT_FALSE(form->bbNext->isEnabled());
    EXPECT_FALSE(form->bbLast->isEnabled());

    QTest::mouseClick(form->bbPrev, Qt::LeftButton);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("2 / 3"));
    for (QPushButton *b : {form->bbFirst, form->bbPrev, form->bbNext, form->bbLast})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(form->bbFirst, Qt::LeftButton);
    EXPECT_EQ(form->page, 0);
}

TEST_F(LayoutFormTest, BlockedLayoutsShowTheirReasonAndStopNavigation)
{
    struct Case {
        const char *name;
        std::function<void(TLayoutSettings &)> set;
        const char *status;
    };
    const std::vector<Case> cases = {
        {"margins",
         [](TLayoutSettings &s) { s.MarginL = s.MarginR = s.MarginT = s.MarginB = 48; },
         "Margins exceed page dimensions"},
        {"spacing",
         [](TLayoutSettings &s) {
             s.Columns = s.Rows = 15;
             s.Spacing = 50;
         },
         "Spacing exceeds cell dimensions"},
        {"photo size",
         [](TLayoutSettings &s) {
             s.PageMode = pmDimension;
             s.DimWidth = s.DimHeight = 40;
         },
         "Cell size exceeds page dimensions"},
    };
    AddPictures(13, Qt::darkGreen);
    Open();
    const TLayoutSettings good = app->settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->settings = good;
        c.set(app->settings);
        form->RefreshAfterSettingsChange(false);
        form->UpdatePageMetrics();
        QCoreApplication::processEvents();
        ASSERT_TRUE(WaitComplete());
        EXPECT_EQ(form->StatusBar->currentMessage().trimmed(), QLatin1String(c.status));
        EXPECT_FALSE(form->lastStatus.PreviewMessage.isEmpty());
        EXPECT_TRUE(form->lastStatus.IsError);
        for (QPushButton *b : {form->bbFirst, form->bbPrev, form->bbNext, form->bbLast})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(form->bbOutputPDF->isEnabled());
        EXPECT_FALSE(form->dxbSave->isEnabled());
        // The message is drawn in red into the preview.
        bool red = false;
        const QImage &img = form->screenPageBitmap;
        for (int y = 0; y < img.height() && !red; y += 2)
            for (int x = 0; x < img.width() && !red; ++x)
                red = img.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_TRUE(red);
    }
}

TEST_F(LayoutFormTest, EmptyLayoutSaysSoAndOffersNoOutput)
{
    Open();
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(form->lastStatus.PreviewMessage.isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *>{form->bbPrint, form->bbOutputPDF,
                                                       form->bbSaveImage, form->bbNext})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->dxbSave->isEnabled());
}

TEST_F(LayoutFormTest, PrinterTabHatchesTheUnprintableBorder)
{
    AddPictures(1, Qt::darkGreen);
    Open(0);
    ASSERT_EQ(form->ActiveOutput(), aoPrinter);
    const QImage &img = form->screenPageBitmap;
    // The corner lies outside the printable area: hatched with silver, while
    // the printable area right inside the offset is plain paper.
    bool silver = false;
    for (int x = 1; x < 8; ++x)
        for (int y = 1; y < 8; ++y)
            silver = silver || img.pixelColor(x, y) == QColor(0xC0, 0xC0, 0xC0);
    EXPECT_TRUE(silver);
    form->apcOutput->setCurrentWidget(form->atsPDF);
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitComplete());
    const QImage &pdf = form->screenPageBitmap;
    for (int x = 1; x < 8; ++x)
        for (int y = 1; y < 8; ++y)
            EXPECT_EQ(pdf.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Decoding for the preview

TEST_F(LayoutFormTest, SeenPagesDecodeNothingAgain)
{
    AddPictures(12, Qt::darkGreen);  // two pages of six
    Open();
    const quint64 afterFirst = PictureDecodeCount();
    // An ordinary paint copies the page bitmap.
    form->PaintBox->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(PictureDecodeCount(), afterFirst);
    // Drawing the same page anew takes every picture from the cache.
    form->PaintPreview();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(PictureDecodeCount(), afterFirst);
    // A new page decodes its own six; going back decodes nothing.
    form->bbNextClick();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(PictureDecodeCount(), afterFirst + 6);
    form->bbPrevClick();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(PictureDecodeCount(), afterFirst + 6);
}

TEST_F(LayoutFormTest, TurningQuicklyDecodesOnlyWhatIsShown)
{
    AddPictures(66, Qt::darkGreen);  // eleven pages of six
    Open();
    std::atomic<int> decodes{0};
    std::atomic<bool> released{false};
    // Decodes that start are held until the turning is over, so the count
    // does not depend on how fast this machine draws a page: every worker
    // may be inside one, the rest must be dropped as stale.
    form->Decoder().decodeFunction = [&decodes, &released](const TCellRequest &req) {
        ++decodes;
        while (!released.load())
            QThread::msleep(2);
        return DecodeCellRequest(req);
    };
    for (int i = 0; i < 10; ++i)
        form->bbNextClick();
    released = true;
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(form->page, 10);
    // The last page's six, and at most what was already running when each
    // page was left (one per worker).
    EXPECT_GE(decodes.load(), 6);
    EXPECT_LE(decodes.load(), 6 + QThread::idealThreadCount());
    EXPECT_TRUE(IsNear(CellCentre(60), QColor(Qt::darkGreen)));
}

TEST_F(LayoutFormTest, DecodesRunOffTheUserInterfaceThreadAndStaleOnesAreDropped)
{
    AddPictures(6, Qt::red, QStringLiteral("a"));
    AddPictures(6, Qt::blue, QStringLiteral("b"));
    Open();
    app->settings.TextPH2.clear();  // no red page header
    // Start over with an empty cache and decodes that wait for a signal.
    form->close();
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitComplete());
    form->bbFirstClick();
    ASSERT_TRUE(WaitComplete());
    app->cellCache.Clear(0);
    form->Decoder().Reset();

    QSemaphore gate;
    std::atomic<int> onUiThread{0};
    QThread *ui = QThread::currentThread();
    form->Decoder().decodeFunction = [&](const TCellRequest &req) {
        if (QThread::currentThread() == ui)
            ++onUiThread;
        gate.acquire();
        return DecodeCellRequest(req);
    };
    const quint64 before = PictureDecodeCount();
    form->PaintPreview();  // page 1: red pictures, all held back
    ASSERT_TRUE(testutil::waitUntil([&] { return !form->painting; }));
    EXPECT_EQ(PictureDecodeCount(), before);  // painting itself decoded nothing
    EXPECT_EQ(form->Decoder().Placeholders().size(), 6);
    form->bbNextClick();  // page 2 while page 1 is pending
    gate.release(1000);
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(onUiThread.load(), 0);
    for (int i = 6; i < 12; ++i)
        EXPECT_TRUE(IsNear(CellCentre(i), QColor(Qt::blue))) << i;
    const QImage &img = form->screenPageBitmap;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            ASSERT_FALSE(IsNear(img.pixelColor(x, y), QColor(Qt::red), 60)) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Projects, exports and start

// A change hands the page to a worker: the handler returns at once with the
// last page still on screen, and of passes asked for in a row only the
// last is shown.
TEST_F(LayoutFormTest, PagesAreComposedAwayFromTheHandlerAndStalePassesDropped)
{
    AddPictures(8, Qt::darkGreen);
    Open();
    const QImage before = form->screenPageBitmap.copy();
    QTest::mouseClick(form->cbShadows, Qt::LeftButton);
    EXPECT_FALSE(form->PreviewComplete());
    EXPECT_EQ(form->screenPageBitmap, before);
    ASSERT_TRUE(WaitComplete());
    EXPECT_NE(form->screenPageBitmap, before);
    EXPECT_FALSE(form->painting);

    // Both pages seen once, so that nothing is left to decode.
    form->bbNextClick();
    ASSERT_TRUE(WaitComplete());
    form->bbPrevClick();
    ASSERT_TRUE(WaitComplete());
    const int shown = form->counters.shown;
    form->bbNextClick();
    form->bbPrevClick();
    form->bbNextClick();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(form->counters.shown - shown, 1);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("2 / 2"));
    // The cells the window knows are those of the page shown, pointing at
    // the window's own records.
    int cells = 0;
    for (int i = 0; i < app->cellCache.Count(); ++i) {
        const PScreenCellData e = app->cellCache.Items(i);
        if (e->CellRect.isEmpty())
            continue;
        ++cells;
        EXPECT_GE(app->pictures.IndexOf(e->AssignedPicRec), 6);
    }
    EXPECT_EQ(cells, 2);
    EXPECT_TRUE(IsNear(CellCentre(6), Qt::darkGreen));
}

class TFramedBrowser : public TPlainBrowserLink {
public:
    using TPlainBrowserLink::TPlainBrowserLink;
    QRect frame;
    QRect BrowserGeometry() const override { return frame; }
};

// The window takes the browser's frame as its frame, kept on the screen,
// and can be made small enough for a 1600 x 1000 screen at twice the scale
// (800 x 500 in the program's pixels, less a title bar and a panel).
TEST_F(LayoutFormTest, OpensOnScreenFromTheBrowserFrameAndFitsSmallScreens)
{
    AddPictures(2, Qt::darkGreen);
    TFramedBrowser browser(*app);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    browser.frame = QRect(avail.x() - 40, avail.y() - 30, avail.width() + 200, avail.height() + 100);
    TLayoutForm f(*app, browser, &printer);
    f.showMessage = [](const QString &, const QString &, bool) {};
    f.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(avail.contains(f.frameGeometry()))
        << f.frameGeometry().x() << "," << f.frameGeometry().y() << " "
        << f.frameGeometry().width() << "x" << f.frameGeometry().height();
    const QSize least = f.minimumSize().expandedTo(f.minimumSizeHint());
    EXPECT_LE(least.width(), 780);
    EXPECT_LE(least.height(), 440);
    f.close();
    f.Decoder().WaitForIdle();
}

// The keyboard and the wheel reach pages, zoom, cells, menus and closing.
TEST_F(LayoutFormTest, KeyboardAndWheelReachEveryCommand)
{
    AddPictures(13, Qt::darkGreen);  // three pages
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->PaintBox->setFocus();
    struct Key {
        Qt::Key key;
        const char *label;
    };
    const Key keys[] = {{Qt::Key_PageDown, "2 / 3"}, {Qt::Key_End, "3 / 3"},
                        {Qt::Key_PageUp, "2 / 3"}, {Qt::Key_Home, "1 / 3"}};
    for (const Key &k : keys) {
        QTest::keyClick(form->PaintBox, k.key);
        EXPECT_EQ(form->laPageNumber->text(), QLatin1String(k.label)) << k.label;
        ASSERT_TRUE(WaitComplete());
    }
    // The wheel steps pages; with Ctrl it zooms, and Ctrl+0 fits again.
    auto wheel = [&](int dy, Qt::KeyboardModifiers mods) {
        const QPointF at = QPointF(form->PaintBox->rect().center());
        QWheelEvent e(at, form->PaintBox->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form->PaintBox, &e);
    };
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("2 / 3"));
    ASSERT_TRUE(WaitComplete());
    const QSize fitted = form->PaintBox->size();
    wheel(120, Qt::ControlModifier);
    ASSERT_TRUE(WaitComplete());
    EXPECT_GT(form->PreviewZoom(), 1.0);
    EXPECT_GT(form->PaintBox->width(), fitted.width());
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(form->PreviewZoom(), 1.0);
    EXPECT_EQ(form->PaintBox->size(), fitted);

    // Arrows choose a cell; Ctrl+Right turns its picture, Ctrl+Up enlarges it.
    form->PaintBox->setFocus();
    QTest::keyClick(form->PaintBox, Qt::Key_Right);
    const PPictureRec focused = app->pictures[form->CellEditor()->FocusIndex()];
    QTest::keyClick(form->PaintBox, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NE(focused->rotateset, -1);
    QTest::keyClick(form->PaintBox, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_GT(focused->zoomfactor, 1.0);
    ASSERT_TRUE(WaitComplete());

    // Menus with mnemonics; F10 opens the first; Undo and Redo are in Edit.
    const QList<QAction *> menus = form->mbLayout->actions();
    ASSERT_EQ(menus.size(), 3);
    for (QAction *m : menus)
        EXPECT_TRUE(m->text().contains(QLatin1Char('&'))) << m->text().toStdString();
    EXPECT_TRUE(menus[1]->menu()->actions().contains(form->CellEditor()->acUndo));
    EXPECT_TRUE(menus[1]->menu()->actions().contains(form->CellEditor()->acRedo));
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->mbLayout->activeAction(), menus[0]);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : static_cast<QWidget *>(form->mbLayout),
                    Qt::Key_Escape);

    // Escape closes the window even from a spin box of the side panel.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->apcMode->setCurrentWidget(form->atsGrid);
    form->JvED_Columns->setFocus();
    QTest::keyClick(form->JvED_Columns, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LayoutFormTest, ProjectRoundTripThroughTheFileDialogs)
{
    AddPictures(7, Qt::darkGreen);
    Open();
    app->pictures[2]->ncols = 2;
    app->pictures[3]->texth1 = QStringLiteral("caption");
    const QString fn = tmp.filePath(QStringLiteral("trip.kvl"));
    files->answer = fn;
    form->BB_SaveClick();
    EXPECT_EQ(files->lastStart, QDir(picDir).filePath(QStringLiteral("layout.kvl")));
    ASSERT_TRUE(QFileInfo::exists(fn));

    app->pictures.Clear();
    form->RebuildLayout();
    form->BB_OpenClick();
    ASSERT_TRUE(WaitListRead());
    ASSERT_EQ(app->pictures.Count(), 7);
    EXPECT_EQ(app->pictures[2]->ncols, 2);
    EXPECT_EQ(app->pictures[3]->texth1, QStringLiteral("caption"));
    EXPECT_TRUE(messages.isEmpty());
    // The first save after opening proposes the project, the next one
    // "layout.kvl" in the layout's folder again.
    files->answer.clear();
    form->BB_SaveClick();
    EXPECT_EQ(files->lastStart, fn);
    form->BB_SaveClick();
    EXPECT_EQ(files->lastStart, QDir(picDir).filePath(QStringLiteral("layout.kvl")));

    // One picture gone: a warning naming only the file.
    QFile::remove(app->pictures[0]->filename);
    const QString gone = QFileInfo(app->pictures[0]->filename).fileName();
    form->OpenKVLFile(fn);
    ASSERT_TRUE(WaitListRead());
    EXPECT_EQ(app->pictures.Count(), 6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith(gone));
    // A file that cannot be read: told, nothing changed.
    messages.clear();
    const QString bad = tmp.filePath(QStringLiteral("gone.kvl"));
    form->OpenKVLFile(bad);
    ASSERT_TRUE(WaitListRead());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(app->pictures.Count(), 6);
}

TEST_F(LayoutFormTest, ExportsWriteFilesAndLeaveThePreviewAlone)
{
    AddPictures(8, Qt::darkGreen);
    Open();
    const TPageMetrics previewBefore = app->metrics;
    const QString pdf = tmp.filePath(QStringLiteral("album.pdf"));
    files->answer = pdf;
    form->bbOutputPDFClick();
    EXPECT_EQ(files->lastTitle, QStringLiteral("Create PDF file"));
    EXPECT_TRUE(form->lastExport.ok) << form->lastExport.error.toStdString();
    EXPECT_EQ(form->lastExport.pages, 2);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(app->metrics.previewRect, previewBefore.previewRect);
    EXPECT_EQ(app->metrics.dpiX, previewBefore.dpiX);

    // Without an extension the chosen format's is added.
    files->answer = tmp.filePath(QStringLiteral("sheet"));
    form->bbSaveImageClick();
    EXPECT_TRUE(form->lastExport.ok) << form->lastExport.error.toStdString();
    ASSERT_EQ(form->lastExport.files.size(), 2);
    for (const QString &f : form->lastExport.files)
        EXPECT_TRUE(f.endsWith(QLatin1String(".jpg"))) << f.toStdString();

    // Cancelled in the save dialog: nothing runs.
    files->answer.clear();
    form->lastExport = TExportResult();
    form->bbOutputPDFClick();
    EXPECT_EQ(form->lastExport.pages, 0);
}

// Page files of an earlier, longer export in the folder: one question for
// all of them, and afterwards either the old set untouched or only the new
// one.
TEST_F(LayoutFormTest, ImageExportAsksOnceAndNeverLeavesAMix)
{
    AddPictures(8, Qt::darkGreen);  // two pages
    Open();
    const QString target = tmp.filePath(QStringLiteral("sheet.jpg"));
    auto plant = [&] {
        for (int i = 1; i <= 4; ++i) {
            QFile f(tmp.filePath(QStringLiteral("sheet-%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
    };
    auto content = [&](int i) {
        QFile f(tmp.filePath(QStringLiteral("sheet-%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    plant();
    files->answer = target;

    // Declined: nothing is written, the old pages stay as they were.
    answerYes = false;
    form->lastExport = TExportResult();
    form->bbSaveImageClick();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QLatin1String("4"))) << questions[0].toStdString();
    EXPECT_EQ(form->lastExport.pages, 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(content(i), QByteArray("old")) << i;

    // Accepted: the two new pages, and the old third and fourth are gone.
    answerYes = true;
    form->bbSaveImageClick();
    EXPECT_EQ(questions.size(), 2);
    ASSERT_TRUE(form->lastExport.ok) << form->lastExport.error.toStdString();
    EXPECT_TRUE(content(1).startsWith("\xFF\xD8"));
    EXPECT_TRUE(content(2).startsWith("\xFF\xD8"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("sheet-03.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("sheet-04.jpg"))));

    // Into an empty folder nothing is asked.
    files->answer = tmp.filePath(QStringLiteral("fresh/sheet.png"));
    QDir().mkpath(tmp.filePath(QStringLiteral("fresh")));
    form->bbSaveImageClick();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(form->lastExport.ok);
}

// The format's own options are asked after the file name, reach the file
// and are offered again in the next run.
TEST_F(LayoutFormTest, ImageFormatOptionsReachTheFileAndAreRemembered)
{
    AddPictures(1, Qt::darkGreen);
    Open();
    auto exportAt = [&](const QString &name, int quality) {
        chooseOptions = [quality](TImageEncodeOptions &o) { o.jpegQuality = quality; };
        files->answer = tmp.filePath(name);
        form->bbSaveImageClick();
        EXPECT_TRUE(form->lastExport.ok) << form->lastExport.error.toStdString();
        return QFileInfo(tmp.filePath(name)).size();
    };
    const qint64 fine = exportAt(QStringLiteral("fine.jpg"), 98);
    const qint64 coarse = exportAt(QStringLiteral("coarse.jpg"), 10);
    ASSERT_EQ(askedFormats.size(), 2u);
    EXPECT_EQ(askedFormats[0], TImageFileFormat::Jpeg);
    EXPECT_LT(coarse, fine);
    EXPECT_EQ(ReadSetting(app->settingsPaths, Setting::ImageJpegQuality), 10);

    // A new window starts from the quality chosen last.
    form->close();
    form.reset();
    Open();
    chooseOptions = nullptr;
    files->answer = tmp.filePath(QStringLiteral("again.jpg"));
    form->bbSaveImageClick();
    EXPECT_EQ(optionsShown.jpegQuality, 10);

    // A format without options asks nothing.
    files->answer = tmp.filePath(QStringLiteral("plain.bmp"));
    form->bbSaveImageClick();
    EXPECT_EQ(askedFormats.size(), 3u);
}

TEST_F(LayoutFormTest, OutputSettingsDialogsKeepTheirValuesForTheNextRun)
{
    AddPictures(2, Qt::darkGreen);
    Open();
    // A custom PDF size confirmed inside "PDF Settings", then an image width.
    form->runDialog = [](QDialog *d, const std::function<int()> &run) {
        if (auto *pdf = qobject_cast<TPDFOptionsForm *>(d)) {
            dialogtest::WhenShown(pdf, "btnOk", [pdf] {
                TdlgCustomPdfSize *custom = pdf->CustomDialog();
                dialogtest::WhenShown(custom, "btnOk", [custom] {
                    dialogtest::Retype(custom->aedWidth, QStringLiteral("7"));
                    dialogtest::Retype(custom->aedHeight, QStringLiteral("9"));
                });
                pdf->btnCustomClick();
            });
        } else if (auto *img = qobject_cast<TImageOptionsForm *>(d)) {
            dialogtest::WhenShown(img, "btnOk", [img] {
                dialogtest::Retype(img->aedPixelsX, QStringLiteral("1234"));
            });
        }
        return run();
    };
    form->bbPDFOptionsClick();
    form->bbImageOptionsClick();
    ASSERT_EQ(app->output.PDFSizeIndex, 10);
    ASSERT_EQ(app->output.OutImageWidth, 1234);

    // The next window of the next run starts from what was confirmed.
    form->close();
    form.reset();
    app->output = TOutputSettings();
    Open();
    EXPECT_EQ(app->output.PDFSizeIndex, 10);
    EXPECT_DOUBLE_EQ(app->output.CustomPdfWidth, 7.0);
    EXPECT_DOUBLE_EQ(app->output.CustomPdfHeight, 9.0);
    EXPECT_EQ(app->output.OutImageWidth, 1234);
    EXPECT_EQ(form->laPDFPageSize->text(), form->cbPageFormats->itemText(10));
}

TEST(LayoutStart, ArgumentsChooseTheStart)
{
    struct Case {
        QStringList args;
        TStartRequest::Kind kind;
        const char *path;
    };
    const Case cases[] = {
        {{QStringLiteral("-p"), QStringLiteral("/pics")}, TStartRequest::skFolderLayout, "/pics"},
        {{QStringLiteral("trip.KVL")}, TStartRequest::skProject, "trip.KVL"},
        {{QStringLiteral("photo.jpg")}, TStartRequest::skNone, ""},
        {{QStringLiteral("-p")}, TStartRequest::skNone, ""},
        {{}, TStartRequest::skNone, ""},
    };
    for (const Case &c : cases) {
        const TStartRequest r = ParseStartArguments(c.args);
        EXPECT_EQ(r.kind, c.kind) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.path, QLatin1String(c.path));
    }
}

TEST_F(LayoutFormTest, FolderAndProjectStartsOpenWithTheirPages)
{
    AddPictures(0, Qt::darkGreen);
    QDir().mkpath(picDir + QStringLiteral("/sub"));
    for (int i = 0; i < 4; ++i)
        testutil::writeSolidPicture(picDir, QStringLiteral("x%1.png").arg(i), 60, 40, Qt::gray,
                                    "png");
    for (int i = 0; i < 4; ++i)
        testutil::writeSolidPicture(picDir + QStringLiteral("/sub"), QStringLiteral("y%1.png").arg(i),
                                    60, 40, Qt::gray, "png");
    // "-p FOLDER": the folder is read on a worker that waits here until the
    // window has shown itself and answered the event loop.
    QSemaphore gate;
    std::atomic<bool> onUiThread{false};
    QThread *ui = QThread::currentThread();
    WriteSetting(app->settingsPaths, Setting::ActiveOutput, 1);
    form = std::make_unique<TLayoutForm>(*app, *link, &printer);
    form->readFolderPictures = [&](const QString &folder, TPictureRecList &list,
                                   const std::atomic<bool> &) {
        onUiThread = QThread::currentThread() == ui;
        gate.acquire();
        return BuildListFromFolder(folder, list, PictureExtensions());
    };
    form->FolderOnStart = picDir;
    form->resize(900, 700);
    form->show();
    QTest::qWait(30);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->BuildingList());
    EXPECT_EQ(form->lastStatus.PreviewMessage, QStringLiteral("Preparing list of pictures..."));
    EXPECT_FALSE(form->bbNext->isEnabled());
    EXPECT_FALSE(form->bbOutputPDF->isEnabled());
    EXPECT_EQ(app->pictures.Count(), 0);
    gate.release();
    ASSERT_TRUE(testutil::waitUntil([&] { return !form->BuildingList(); }));
    ASSERT_TRUE(WaitComplete());
    EXPECT_FALSE(onUiThread.load());
    EXPECT_EQ(app->pictures.Count(), 8);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("1 / 2"));
    EXPECT_TRUE(form->bbNext->isEnabled());
    // The browser is told the folder of the first picture and the marks.
    EXPECT_EQ(app->browserFolder, picDir + QStringLiteral("/sub"));
    EXPECT_EQ(app->checkmarkfilelist.size(), 8);
    EXPECT_TRUE(app->MultiFolderMode);

    QString error;
    const QString fn = tmp.filePath(QStringLiteral("start.kvl"));
    app->settings.Columns = 1;
    app->settings.Rows = 1;
    ASSERT_TRUE(SaveProject(*app, fn, &error)) << error.toStdString();
    form->close();
    form.reset();
    app->pictures.Clear();
    app->settings = TLayoutSettings();
    form = std::make_unique<TLayoutForm>(*app, *link, &printer);
    form->OpenOnStart = fn;
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(WaitListRead());
    ASSERT_TRUE(WaitComplete());
    EXPECT_TRUE(form->OpenOnStart.isEmpty());
    EXPECT_EQ(app->pictures.Count(), 8);
    EXPECT_EQ(form->laPageNumber->text(), QStringLiteral("1 / 8"));

    // A folder without pictures: the window closes again.
    form->close();
    form.reset();
    app->pictures.Clear();
    const QString empty = tmp.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    form = std::make_unique<TLayoutForm>(*app, *link, &printer);
    form->FolderOnStart = empty;
    form->show();
    ASSERT_TRUE(testutil::waitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(app->pictures.Count(), 0);

    // Closed while the folder is read: the read is told to stop and what it
    // found is not laid out.
    form.reset();
    std::atomic<bool> sawCancel{false};
    form = std::make_unique<TLayoutForm>(*app, *link, &printer);
    form->readFolderPictures = [&](const QString &folder, TPictureRecList &list,
                                   const std::atomic<bool> &cancel) {
        gate.acquire();
        sawCancel = cancel.load();
        return BuildListFromFolder(folder, list, PictureExtensions());
    };
    form->FolderOnStart = picDir;
    form->show();
    QCoreApplication::processEvents();
    form->close();
    gate.release();
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawCancel.load());
    EXPECT_EQ(app->pictures.Count(), 0);
}

}  // namespace
