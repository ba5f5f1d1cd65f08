// "Print..." and "Printer Setup..." of the layout window, with stand-ins for
// the platform's dialogs and for the print system's job.
#include "common/fakeprinter.h"
#include "common/testutil.h"
#include "layout/browserlink.h"
#include "windowfixture.h"
#include "layout/layoutform.h"
#include "layout/previewbox.h"
#include "layout/printing.h"
#include "layout/progress.h"
#include "platform/printing/cupsprinter.h"
#include <QThread>
#include <QTimer>
#include "storage/settingscatalog.h"
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

class TFakePrintDialogs : public TPrintDialogs {
public:
    std::function<bool(TPrintChoice &)> print;
    std::function<bool(TPageSetupChoice &)> setup;
    TPrintChoice offered;
    int printShown = 0;
    bool Print(QWidget *, TPrintChoice &c) override
    {
        offered = c;
        ++printShown;
        return print ? print(c) : false;
    }
    bool PageSetup(QWidget *, TPageSetupChoice &c) override { return setup ? setup(c) : false; }
};

// Keeps the document a job receives; can be told to refuse from some moment.
struct TSpoolLog {
    std::mutex lock;
    QByteArray data;
    int starts = 0, finishes = 0, cancels = 0;
    std::atomic<bool> refuse{false};
    // The print server cancels the job after this many pages; -1: never.
    std::atomic<int> cancelOnServerAt{-1};
    QString notice;
    TPrintJobOptions options;  // of the last job
    int Pages()
    {
        std::lock_guard<std::mutex> g(lock);
        static const QRegularExpression re(QStringLiteral("/Type\\s*/Page[^s]"));
        return int(QString::fromLatin1(data).count(re));
    }
};

class TMemorySpool : public TPrintSpool {
public:
    explicit TMemorySpool(TSpoolLog &log) : m_log(log) {}
    bool Start(const TPrintJobOptions &o, QString *) override
    {
        options = o;
        m_log.options = o;
        ++m_log.starts;
        return true;
    }
    bool Write(const char *data, qint64 size, QString *error) override
    {
        if (m_log.refuse) {
            *error = QStringLiteral("the printer is out of paper");
            return false;
        }
        std::lock_guard<std::mutex> g(m_log.lock);
        m_log.data.append(data, size);
        return true;
    }
    bool Finish(QString *) override
    {
        ++m_log.finishes;
        return true;
    }
    void Cancel() override { ++m_log.cancels; }
    int JobId() const override { return 1; }
    bool CheckJob(QString *error) override
    {
        if (m_log.cancelOnServerAt >= 0 && ++m_checks > m_log.cancelOnServerAt) {
            m_cancelled = true;
            *error = QStringLiteral("gone");
            return false;
        }
        return true;
    }
    bool CancelledOnServer() const override { return m_cancelled; }
    QString Notice() const override { return m_log.notice; }
    TPrintJobOptions options;

private:
    TSpoolLog &m_log;
    bool m_cancelled = false;
    int m_checks = 0;
};

class PrintWindow : public TWindowFixture {
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString pics = tmp.filePath(QStringLiteral("pics"));
        QDir().mkpath(pics);
        for (int i = 0; i < 5; ++i)
            app->pictures.Add(testutil::writeSolidPicture(pics, QStringLiteral("p%1.jpg").arg(i),
                                                          90, 60, QColor(50 * i, 80, 160), "jpg"));
        app->currentdir = pics;
        // A small printer keeps the pages quick to draw.
        printer.resolution = QSize(100, 100);
        printer.physicalSize = QSize(850, 1100);
        printer.physicalOffset = QPoint(20, 20);
        printer.printableSize = QSize(810, 1060);
        WriteSetting(app->settingsPaths, Setting::ActiveOutput, 0);
        form = std::make_unique<TLayoutForm>(*app, *link, &printer);
        form->showMessage = [this](const QString &, const QString &text, bool) {
            messages << text;
        };
        auto d = std::make_unique<TFakePrintDialogs>();
        dialogs = d.get();
        printing().SetDialogs(std::move(d));
        printing().probe = [] { return QString(); };
        printing().makeSpool = [this] { return std::make_unique<TMemorySpool>(log); };
        printing().openPrinter = [this](const QString &queue) -> std::unique_ptr<TPrinterCaps> {
            auto p = std::make_unique<TFakePrinter>(printer);
            p->name = queue;
            p->resolution = QSize(50, 50);
            p->physicalSize = QSize(425, 550);
            p->physicalOffset = QPoint(10, 10);
            p->printableSize = QSize(405, 530);
            return p;
        };
        form->resize(900, 700);
        form->show();
        QCoreApplication::processEvents();
        // One picture per page.
        QTest::mouseClick(form->rbFullSize, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(app->state.LastPage, 4);
    }

    void TearDown() override
    {
        if (form) {
            form->Decoder().WaitForIdle();
            QCoreApplication::processEvents();
        }
        form.reset();
    }

    TLayoutPrinting &printing() { return form->Printing(); }
    // The commands return at once; what they start ends later.
    void PrintAndWait()
    {
        form->bbPrintClick();
        ASSERT_TRUE(testutil::waitUntil([this] { return !printing().Busy(); }, 30000));
    }
    void SetupAndWait()
    {
        form->bbPrinterSetupClick();
        ASSERT_TRUE(testutil::waitUntil([this] { return !printing().Busy(); }, 30000));
    }

    TFakePrinter printer;
    std::unique_ptr<TLayoutForm> form;
    TFakePrintDialogs *dialogs = nullptr;
    TSpoolLog log;
    QStringList messages;
};

}  // namespace

// The dialog's choice of pages reaches the job: all pages, the page shown in
// the preview, or a range; cancelling the dialog prints nothing.
TEST_F(PrintWindow, RangeChoices)
{
    struct Case {
        const char *name;
        bool accept;
        TPrintChoice::TRange range;
        int from, to;  // 1-based, for a range
        int firstPrinted, lastPrinted;  // 0-based; -1: no job
    };
    const Case cases[] = {
        {"cancelled", false, TPrintChoice::prAll, 0, 0, -1, -1},
        {"all", true, TPrintChoice::prAll, 0, 0, 0, 4},
        {"current page", true, TPrintChoice::prSelection, 0, 0, 2, 2},
        {"pages 2-3", true, TPrintChoice::prPages, 2, 3, 1, 2},
    };
    form->page = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.data.clear();
        log.starts = log.finishes = 0;
        printing().lastFirst = printing().lastLast = -1;
        dialogs->print = [&](TPrintChoice &ch) {
            ch.range = c.range;
            ch.fromPage = c.from;
            ch.toPage = c.to;
            return c.accept;
        };
        PrintAndWait();
        EXPECT_EQ(dialogs->offered.minPage, 1);
        EXPECT_EQ(dialogs->offered.maxPage, 5);
        EXPECT_EQ(printing().lastFirst, c.firstPrinted);
        EXPECT_EQ(printing().lastLast, c.lastPrinted);
        EXPECT_EQ(log.starts, c.accept ? 1 : 0);
        EXPECT_EQ(log.finishes, c.accept ? 1 : 0);
        EXPECT_EQ(log.Pages(), c.accept ? c.lastPrinted - c.firstPrinted + 1 : 0);
        EXPECT_FALSE(printing().ProgressForm()->isVisible());
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    }
}

// Abort pressed while page 2 of 5 is shown: page 2 is finished, nothing
// after it is drawn, the job is withdrawn and no message appears.
TEST_F(PrintWindow, AbortStopsBeforeTheNextPage)
{
    dialogs->print = [](TPrintChoice &) { return true; };
    QList<int> shown;
    QStringList labels;
    printing().pageShown = [&](int p) {
        shown << p;
        labels << printing().ProgressForm()->LA_Progress->text();
        if (p == 1)
            QTest::mouseClick(printing().ProgressForm()->btnAbort, Qt::LeftButton);
    };
    PrintAndWait();
    EXPECT_EQ(shown, QList<int>({0, 1}));
    EXPECT_EQ(labels.value(1), QStringLiteral("Printing page 2"));
    EXPECT_EQ(log.cancels, 1);
    EXPECT_EQ(log.finishes, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(printing().ProgressForm()->isVisible());
}

// A printer with larger paper chosen in the print dialog puts more photos
// on a page: the range the dialog gave is held within the pages there are
// now, and the progress window says so.
TEST_F(PrintWindow, RangeBeyondTheNewLastPageIsShortened)
{
    app->settings.PageMode = pmDimension;
    app->settings.DimOrientation = doPaperSave;
    app->settings.DimWidth = 6.0;
    app->settings.DimHeight = 4.0;
    form->RefreshAfterSettingsChange(false);
    const int before = app->state.LastPage;
    ASSERT_GE(before, 1);
    printing().openPrinter = [this](const QString &queue) -> std::unique_ptr<TPrinterCaps> {
        auto p = std::make_unique<TFakePrinter>(printer);
        p->name = queue;
        p->physicalSize = QSize(1700, 2200);  // 17 x 22 in
        p->printableSize = QSize(1660, 2160);
        return p;
    };
    dialogs->print = [](TPrintChoice &ch) {
        ch.printer = QStringLiteral("Large Printer");
        ch.range = TPrintChoice::prAll;
        return true;
    };
    QStringList labels;
    printing().pageShown = [&](int) { labels << printing().ProgressForm()->LA_Progress->text(); };
    PrintAndWait();
    EXPECT_EQ(dialogs->offered.maxPage, before + 1);
    EXPECT_TRUE(printing().lastClamped);
    EXPECT_EQ(printing().lastFirst, 0);
    EXPECT_LT(printing().lastLast, before);
    EXPECT_EQ(log.Pages(), printing().lastLast + 1);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0], QStringLiteral("Printing page 1\nThe layout now ends at page %1; the "
                                        "range was shortened to it.")
                             .arg(printing().lastLast + 1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// A page that cannot be sent aborts the job and names the page, its two
// sentences on two lines.
TEST_F(PrintWindow, ErrorNamesThePage)
{
    dialogs->print = [](TPrintChoice &) { return true; };
    printing().pageShown = [&](int p) {
        if (p == 2)
            log.refuse = true;
    };
    PrintAndWait();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("An error occured on page 3.\nPrinting aborted."))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("out of paper"));
    EXPECT_EQ(log.cancels, 1);
    EXPECT_EQ(log.finishes, 0);
}

// Another printer chosen in the print dialog is remembered, shown and
// measured before the first page is drawn.
TEST_F(PrintWindow, PrinterChosenInTheDialog)
{
    dialogs->print = [](TPrintChoice &ch) {
        ch.printer = QStringLiteral("Other Printer");
        return true;
    };
    int dpiAtFirstPage = 0;
    printing().pageShown = [&](int p) {
        if (p == 0)
            dpiAtFirstPage = app->metrics.dpiX;
    };
    PrintAndWait();
    EXPECT_EQ(ReadSetting(app->settingsPaths, Setting::Printer), QStringLiteral("Other Printer"));
    EXPECT_EQ(form->laPrinter->text(), QStringLiteral("Other Printer"));
    EXPECT_EQ(form->Printer()->PrinterName(), QStringLiteral("Other Printer"));
    EXPECT_EQ(dpiAtFirstPage, 50);
    EXPECT_EQ(log.finishes, 1);
}

// Printer set-up: OK takes the orientation and paper into the layout without
// marking the preset modified; Cancel changes nothing.
TEST_F(PrintWindow, PrinterSetup)
{
    const QString modified = form->MODIFIEDDISPLAY;
    dialogs->setup = [](TPageSetupChoice &) { return false; };
    SetupAndWait();
    EXPECT_FALSE(app->settings.Landscape);

    dialogs->setup = [](TPageSetupChoice &c) {
        c.landscape = true;
        c.paper.key = QStringLiteral("A4");
        c.paper.mm = QSizeF(210, 297);
        return true;
    };
    SetupAndWait();
    EXPECT_TRUE(app->settings.Landscape);
    EXPECT_TRUE(form->rbPageLandscape->isChecked());
    EXPECT_TRUE(printer.Landscape());
    EXPECT_EQ(printer.CurrentPaperNumber(), 9);
    EXPECT_EQ(ReadSetting(app->settingsPaths, Setting::Printer), printer.name);
    EXPECT_EQ(form->MODIFIEDDISPLAY, modified);
}

// A window opened before the print system named its printer offers the PDF
// output; the printer, when it comes, fills the printer tab the user left the
// window on. A window that has a printer keeps it.
TEST(PrinterAtStart, ArrivesInAnOpenWindow)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath(QStringLiteral("settings")));
    app.pictures.Add(testutil::writeSolidPicture(tmp.path(), QStringLiteral("a.jpg"), 90, 60,
                                                 Qt::red, "jpg"));
    TPlainBrowserLink link(app);
    WriteSetting(app.settingsPaths, Setting::ActiveOutput, 0);
    TLayoutForm form(app, link, nullptr);
    form.showMessage = [](const QString &, const QString &, bool) {};
    form.resize(900, 700);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.apcOutput->isTabEnabled(0));
    EXPECT_EQ(form.apcOutput->currentIndex(), 1);

    TFakePrinter found;
    found.name = QStringLiteral("Found");
    found.resolution = QSize(100, 100);
    found.physicalSize = QSize(850, 1100);
    found.printableSize = QSize(810, 1060);
    form.Printing().PrinterFound(&found);
    EXPECT_EQ(form.Printer(), &found);
    EXPECT_TRUE(form.apcOutput->isTabEnabled(0));
    EXPECT_EQ(form.apcOutput->currentIndex(), 0);
    EXPECT_EQ(form.laPrinter->text(), QStringLiteral("Found"));
    QStringList formats;
    for (int i = 0; i < form.cbPageFormats->count(); ++i)
        formats << form.cbPageFormats->itemText(i);
    EXPECT_EQ(formats, found.paperNames);
    EXPECT_EQ(form.cbPageFormats->currentText(), QStringLiteral("Letter"));
    EXPECT_EQ(app.metrics.dpiX, 100);

    TFakePrinter late;
    late.name = QStringLiteral("Late");
    form.Printing().PrinterFound(&late);
    EXPECT_EQ(form.Printer(), &found);
    EXPECT_EQ(form.laPrinter->text(), QStringLiteral("Found"));
    form.Decoder().WaitForIdle();
    QCoreApplication::processEvents();
}

// Paper, orientation, two-sided printing, colour and the further options
// chosen in the print dialog reach the job, and the paper and orientation
// the layout: it is measured again before the first page is drawn.
TEST_F(PrintWindow, DialogChoicesReachTheJobAndTheLayout)
{
    ASSERT_FALSE(app->settings.Landscape);
    dialogs->print = [](TPrintChoice &ch) {
        ch.paper.key = QStringLiteral("A4");
        ch.paper.name = QStringLiteral("A4");
        ch.paper.mm = QSizeF(210, 297);
        ch.landscape = true;
        ch.sides = QStringLiteral("two-sided-short-edge");
        ch.colorMode = QStringLiteral("monochrome");
        ch.extra = {{QStringLiteral("InputSlot"), QStringLiteral("Tray2")}};
        return true;
    };
    QSize pageAtFirstPage;
    printing().pageShown = [&](int p) {
        if (p == 0)
            pageAtFirstPage = QSize(app->metrics.devTotalWidth, app->metrics.devTotalHeight);
    };
    PrintAndWait();
    EXPECT_EQ(log.finishes, 1);
    EXPECT_EQ(printer.CurrentPaperNumber(), 9);
    EXPECT_EQ(form->cbPageFormats->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(app->settings.Landscape);
    EXPECT_TRUE(form->rbPageLandscape->isChecked());
    EXPECT_GT(pageAtFirstPage.width(), pageAtFirstPage.height());
    EXPECT_EQ(log.options.sides, QStringLiteral("two-sided-short-edge"));
    EXPECT_EQ(log.options.colorMode, QStringLiteral("monochrome"));
    ASSERT_EQ(log.options.extra.size(), 1);
    EXPECT_EQ(log.options.extra[0].second, QStringLiteral("Tray2"));
    // The next dialog starts where this one was left.
    dialogs->print = [](TPrintChoice &) { return false; };
    PrintAndWait();
    EXPECT_EQ(dialogs->offered.sides, QStringLiteral("two-sided-short-edge"));
    EXPECT_TRUE(dialogs->offered.landscape);
    EXPECT_EQ(dialogs->offered.paper.mm, QSizeF(210, 297));

    // A paper the printer does not have prints nothing and says so.
    dialogs->print = [](TPrintChoice &ch) {
        ch.paper.key = QStringLiteral("Poster");
        ch.paper.name = QStringLiteral("Poster");
        ch.paper.mm = QSizeF(500, 700);
        return true;
    };
    PrintAndWait();
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(messages, QStringList({QStringLiteral("The printer Fake Printer offers no paper Poster.")}));
}

// While a job runs the window starts no other output: the buttons are off,
// and a second Print starts nothing, so the running job keeps its Abort.
TEST_F(PrintWindow, NoSecondPrintWhileOneRuns)
{
    dialogs->print = [](TPrintChoice &) { return true; };
    bool outputsOff = false, abortOn = false;
    printing().pageShown = [&](int p) {
        if (p != 1)
            return;
        outputsOff = !form->bbPrint->isEnabled() && !form->bbOutputPDF->isEnabled() &&
                     !form->bbSaveImage->isEnabled() && !form->dxbSave->isEnabled() &&
                     !form->bbPrinterSetup->isEnabled();
        form->bbPrintClick();
        form->bbPrinterSetupClick();
        abortOn = printing().ProgressForm()->btnAbort->isEnabled();
    };
    PrintAndWait();
    EXPECT_TRUE(outputsOff);
    EXPECT_TRUE(abortOn);
    EXPECT_EQ(dialogs->printShown, 1);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.Pages(), 5);
    EXPECT_TRUE(form->bbPrint->isEnabled());
    EXPECT_TRUE(form->bbPrinterSetup->isEnabled());
}

// The printer chosen in a dialog is opened on another thread: a queue that
// takes long to answer leaves the window's event loop running, with the
// progress window saying what it waits for.
TEST_F(PrintWindow, ChosenPrinterIsOpenedOffTheUserInterfaceThread)
{
    std::atomic<bool> release{false};
    std::atomic<QThread *> openedOn{nullptr};
    auto fast = printing().openPrinter;
    printing().openPrinter = [&](const QString &queue) {
        openedOn = QThread::currentThread();
        while (!release)
            QThread::msleep(2);
        return fast(queue);
    };
    dialogs->print = [](TPrintChoice &ch) {
        ch.printer = QStringLiteral("Slow Network Printer");
        return true;
    };
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    form->bbPrintClick();
    ASSERT_TRUE(testutil::waitUntil([&] { return ticks >= 10 && openedOn.load(); }, 10000));
    EXPECT_NE(openedOn.load(), QThread::currentThread());
    EXPECT_TRUE(printing().Busy());
    EXPECT_TRUE(printing().ProgressForm()->isVisible());
    EXPECT_EQ(printing().ProgressForm()->LA_Progress->text(),
              QStringLiteral("Connecting to the printer Slow Network Printer..."));
    release = true;
    ASSERT_TRUE(testutil::waitUntil([this] { return !printing().Busy(); }, 30000));
    EXPECT_EQ(form->Printer()->PrinterName(), QStringLiteral("Slow Network Printer"));
    EXPECT_EQ(log.finishes, 1);
}

// What the print server says reaches the user in the program's words: a
// server that does not answer (no dialog opens, as it would wait on it), a
// job cancelled there (not a fault of a page), a paused printer.
TEST_F(PrintWindow, PrintServerStatesAreToldToTheUser)
{
    struct Case {
        const char *name;
        QString stalled;
        int cancelOnServerAt;
        QString notice;
        int dialogs;
        QString message;
    };
    const QString paused = QStringLiteral("The printer Fake Printer is paused: the job waits in "
                                          "its queue until the printer is resumed.");
    const Case cases[] = {
        {"server does not answer", QStringLiteral("The print server does not answer."), -1, {}, 0,
         QStringLiteral("The print server does not answer.")},
        {"cancelled on the server", {}, 1, {}, 1,
         QStringLiteral("The job was cancelled on the print server.")},
        {"printer paused", {}, -1, paused, 1, paused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        dialogs->printShown = 0;
        const QString stalled = c.stalled;
        printing().probe = [stalled] { return stalled; };
        log.cancelOnServerAt = c.cancelOnServerAt;
        log.notice = c.notice;
        log.data.clear();
        dialogs->print = [](TPrintChoice &) { return true; };
        PrintAndWait();
        EXPECT_EQ(dialogs->printShown, c.dialogs);
        EXPECT_EQ(messages, QStringList({c.message}));
    }
}
