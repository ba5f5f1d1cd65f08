/*
 * Runs the layout window's "Print..." and "Printer Setup..." commands as a chain of steps, each
 * ending on a later turn of the event loop. A click passes only when idle. The print server is
 * probed off the user-interface thread, then the platform dialog runs. A newly chosen queue is
 * opened off the thread, and the chosen paper and orientation go into the printer and the layout.
 * For printing, a copy of the layout is drawn on a dedicated thread that waits for the window
 * before each page. `m_phase` gates the output buttons, `m_ticket` drops answers to superseded
 * waits, and the shared reply box, cleared on destruction, keeps late answers from reaching a
 * destroyed object.
 */
#include "layout/printing.h"
#include "engine/appstate.h"
#include "layout/layoutform.h"
#include "layout/progress.h"
#include "output/pageloop.h"
#include "output/printsink.h"
#include "platform/printercaps.h"
#include "platform/printing/cupsprinter.h"
#include "platform/printing/dialogpaper.h"
#include "storage/settingscatalog.h"
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QMutex>
#include <QSemaphore>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <atomic>

namespace {

// Where Qt's print engine keeps the print-system options chosen in its
// dialog's options and properties pages, as name and value pairs.
constexpr int kCupsOptionsProperty = 0xfe00;

// Options the job sets itself or that would change the geometry the layout
// was made for.
bool JobOwnsOption(const QString &name)
{
    // Compared exactly, case included; a dialog option named here is dropped from `extra` because
    // the job passes copies, sides, colour mode and the geometry itself.
    static const QStringList own = {
        QStringLiteral("media"),         QStringLiteral("PageSize"),
        QStringLiteral("PageRegion"),    QStringLiteral("copies"),
        QStringLiteral("collate"),       QStringLiteral("multiple-document-handling"),
        QStringLiteral("page-ranges"),   QStringLiteral("number-up"),
        QStringLiteral("number-up-layout"), QStringLiteral("fit-to-page"),
        QStringLiteral("scaling"),       QStringLiteral("print-scaling"),
        QStringLiteral("orientation-requested"), QStringLiteral("landscape"),
        QStringLiteral("sides"),         QStringLiteral("Duplex"),
        QStringLiteral("print-color-mode"),
    };
    return own.contains(name);
}

// Maps Qt's duplex mode to the print-system "sides" value; DuplexAuto is resolved by orientation,
// landscape giving short-edge and portrait long-edge, and any other mode gives one-sided.
QString SidesFor(QPrinter::DuplexMode mode, bool landscape)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexAuto:
        return landscape ? QStringLiteral("two-sided-short-edge")
                         : QStringLiteral("two-sided-long-edge");
    default:
        return QStringLiteral("one-sided");
    }
}

// Inverse of SidesFor for seeding the dialog; "one-sided" and any unknown value give DuplexNone,
// so an automatic choice comes back as an explicit edge.
QPrinter::DuplexMode DuplexFor(const QString &sides)
{
    if (sides == QLatin1String("two-sided-long-edge"))
        return QPrinter::DuplexLongSide;
    if (sides == QLatin1String("two-sided-short-edge"))
        return QPrinter::DuplexShortSide;
    return QPrinter::DuplexNone;
}

// The dialog's printer starts on the window's paper and orientation.
void StartOn(QPrinter &printer, const TPaperChoice &paper, bool landscape)
{
    // Without a paper the printer keeps its own default size; a paper that DialogPageSize cannot
    // match among the queue's supported sizes (invalid result) is also left unset.
    if (paper.IsSet()) {
        const QPageSize ps =
            DialogPageSize(QPrinterInfo(printer).supportedPageSizes(), paper.key, paper.mm);
        if (ps.isValid())
            printer.setPageSize(ps);
    }
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Reads the dialog's result back as key, display name and millimetre size of the printer's page
// layout.
TPaperChoice ChosenPaper(const QPrinter &printer)
{
    const QPageSize ps = printer.pageLayout().pageSize();
    TPaperChoice p;
    p.key = ps.key();
    p.name = ps.name();
    p.mm = ps.size(QPageSize::Millimeter);
    return p;
}

class TPlatformPrintDialogs : public TPrintDialogs {
public:
    // Seeds a QPrinter from `c`, runs the dialog and reads every choice back into `c`; a cancelled
    // dialog returns false before `c` is touched.
    bool Print(QWidget *parent, TPrintChoice &c) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!c.printer.isEmpty())
            printer.setPrinterName(c.printer);
        StartOn(printer, c.paper, c.landscape);
        if (!c.sides.isEmpty())
            printer.setDuplex(DuplexFor(c.sides));
        if (!c.colorMode.isEmpty())
            printer.setColorMode(c.colorMode == QLatin1String("monochrome") ? QPrinter::GrayScale
                                                                            : QPrinter::Color);
        printer.setFromTo(c.fromPage, c.toPage);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        QPrintDialog dlg(&printer, parent);
        dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                       QAbstractPrintDialog::PrintCollateCopies |
                       QAbstractPrintDialog::PrintShowPageSize);
        dlg.setMinMax(c.minPage, c.maxPage);
        // Everything below runs only on acceptance, so a cancel leaves the caller's choice as it
        // was.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        c.printer = printer.printerName();
        // CurrentPage and Selection both become prSelection, which ShowPrintDialog prints as the
        // window's current page.
        switch (printer.printRange()) {
        case QPrinter::CurrentPage:
        case QPrinter::Selection:
            c.range = TPrintChoice::prSelection;
            break;
        case QPrinter::PageRange:
            c.range = TPrintChoice::prPages;
            c.fromPage = printer.fromPage();
            c.toPage = printer.toPage();
            break;
        default:
            c.range = TPrintChoice::prAll;
            break;
        }
        // A copy count below 1 from the printer is raised to 1.
        c.copies = qMax(1, printer.copyCount());
        c.collate = printer.collateCopies();
        c.paper = ChosenPaper(printer);
        c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        // Taken after `c.landscape` so an automatic duplex resolves against the orientation just
        // chosen.
        c.sides = SidesFor(printer.duplex(), c.landscape);
        const QPrinterInfo info(printer);
        // Grayscale gives "monochrome", colour is claimed only when the queue supports it,
        // otherwise `c.colorMode` keeps the value it came in with.
        if (printer.colorMode() == QPrinter::GrayScale)
            c.colorMode = QStringLiteral("monochrome");
        else if (info.supportedColorModes().contains(QPrinter::Color))
            c.colorMode = QStringLiteral("color");
        // Rebuilt from scratch on each acceptance so options from an earlier dialog do not linger.
        c.extra.clear();
        if (QPrintEngine *engine = printer.printEngine()) {
            const QStringList pairs =
                engine->property(QPrintEngine::PrintEnginePropertyKey(kCupsOptionsProperty))
                    .toStringList();
            // Read as name/value pairs; `i + 1 < size` drops an unpaired trailing name, e.g. five
            // entries give two pairs.
            for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
                if (!JobOwnsOption(pairs[i]))
                    c.extra.append({pairs[i], pairs[i + 1]});
        }
        return true;
    }

    // Same seeding as Print; only the queue, orientation and paper are read back, and Cancel
    // returns false with `c` untouched.
    bool PageSetup(QWidget *parent, TPageSetupChoice &c) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!c.printer.isEmpty())
            printer.setPrinterName(c.printer);
        StartOn(printer, c.paper, c.landscape);
        QPageSetupDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        c.printer = printer.printerName();
        c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        c.paper = ChosenPaper(printer);
        return true;
    }
};

// Looks texts up under the window's translation context, so they share its catalogue.
QString Tr(const char *text)
{
    return QCoreApplication::translate("TLayoutForm", text);
}

// The printer's paper, for a dialog to start on.
TPaperChoice CurrentPaper(const TPrinterCaps &printer)
{
    TPaperChoice p;
    p.key = printer.CurrentPaperKey();
    const std::vector<int> numbers = printer.PaperNumbers();
    const std::vector<QPoint> sizes = printer.PaperSizes();
    const int current = printer.CurrentPaperNumber();
    // Sizes are divided by ten into millimetres: 2100 × 2970 becomes 210 × 297.
    for (size_t i = 0; i < numbers.size() && i < sizes.size(); ++i)
        if (numbers[i] == current)
            p.mm = QSizeF(sizes[i].x() / 10.0, sizes[i].y() / 10.0);
    return p;
}

// Goes through the window's `showMessage` hook when one is set (JobEnded passes false there for a
// notice), otherwise a modal warning box.
void Warn(TLayoutForm &form, const QString &text)
{
    if (form.showMessage)
        form.showMessage(form.windowTitle(), text, true);
    else
        QMessageBox::warning(&form, form.windowTitle(), text);
}

}  // namespace

std::unique_ptr<TPrintDialogs> MakePlatformPrintDialogs()
{
    return std::make_unique<TPlatformPrintDialogs>();
}

// Page 3 gives "An error occured on page 3." and "Printing aborted." on two lines.
QString PrintErrorText(int pageNumber)
{
    // The translation key keeps its two sentences apart with CR LF; a line
    // feed alone breaks the line here.
    QString text = Tr("An error occured on page %d.\r\nPrinting aborted.");
    // The catalogue text holds a literal "%d", not Qt's "%1", so it is replaced rather than filled
    // with arg().
    text.replace(QLatin1String("%d"), QString::number(pageNumber));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// What the job's thread shares with the window.
struct TLayoutPrinting::TJob {
    // Set by Abort and by the destructor; the job reads it through `pj.cancel`, and the page
    // callback checks it before overwriting the label.
    std::atomic<bool> cancel{false};
    // The window went: nothing waits for it any more.
    std::atomic<bool> windowGone{false};
    // Released once per page by the user-interface thread after it has shown that page; the job
    // thread waits on it before drawing the page.
    QSemaphore shown;
};

// The object answers are delivered to, cleared when it goes, so that a late
// answer finds no one to deliver to.
struct TLayoutPrinting::TReplyBox {
    // Held while an answer is posted and while the destructor clears `to`, so no thread can post
    // to an object being destroyed.
    QMutex lock;
    QObject *to = nullptr;
};

// The default printer opener and probe are public members, so tests replace them after
// construction.
TLayoutPrinting::TLayoutPrinting(TLayoutForm &form)
    : m_form(form), m_dialogs(MakePlatformPrintDialogs()), m_box(std::make_shared<TReplyBox>())
{
    m_box->to = this;
    openPrinter = [](const QString &queue) -> std::unique_ptr<TPrinterCaps> {
        return std::make_unique<TCupsPrinterCaps>(queue);
    };
    // The default probe asks whether the CUPS scheduler is stalled and returns the message for the
    // user, or empty.
    probe = [] { return CupsSchedulerStalled(2000); };
    // Created once and kept with the window. While it shows, the layout
    // window waits for the job.
    m_progress = new TProgressForm(&form);
    m_progress->setWindowModality(Qt::WindowModal);
    // Abort does something in two phases only: while a job runs it raises the cancel flag; while a
    // queue is being opened it supersedes the wait and ends the command.
    connect(m_progress->btnAbort, &QPushButton::clicked, this, [this] {
        if (m_job) {
            m_job->cancel = true;
            m_progress->LA_Progress->setText(QCoreApplication::translate("TLayoutForm", "Cancelling the print job..."));
        } else if (m_phase == phOpening) {
            // Nothing to withdraw yet: the printer's answer is dropped.
            ++m_ticket;
            m_progress->hide();
            SetPhase(phIdle);
        }
    });
}

// Clears the reply box first, so the detached helper threads and the job thread find no one to
// post to; those helpers are never joined.
TLayoutPrinting::~TLayoutPrinting()
{
    {
        QMutexLocker l(&m_box->lock);
        m_box->to = nullptr;
    }
    // ProbeThen's busy cursor would otherwise stay set, since its answer can no longer arrive.
    if (m_phase == phProbing)
        QGuiApplication::restoreOverrideCursor();
    if (m_job) {
        // `windowGone` ends the job's wait for the semaphore and `cancel` stops it, so the join
        // below cannot hang on a page the window will never show.
        m_job->windowGone = true;
        m_job->cancel = true;
    }
    if (m_jobThread.joinable())
        m_jobThread.join();
}

void TLayoutPrinting::SetDialogs(std::unique_ptr<TPrintDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

void TLayoutPrinting::Warn(const QString &text)
{
    ::Warn(m_form, text);
}

// `was` is taken before the change so `idle` is emitted only on a busy-to-idle transition, not on
// every idle call.
void TLayoutPrinting::SetPhase(TPhase phase)
{
    const bool was = Busy();
    m_phase = phase;
    TLayoutForm &f = m_form;
    // While a command runs no other output starts; afterwards the layout's
    // state says again what may.
    if (Busy()) {
        f.bbPrint->setEnabled(false);
        f.bbOutputPDF->setEnabled(false);
        f.bbSaveImage->setEnabled(false);
        f.dxbSave->setEnabled(false);
        f.bbPrinterSetup->setEnabled(false);
    } else {
        const bool on = f.LayoutOutputsEnabled();
        f.bbPrint->setEnabled(on);
        f.bbOutputPDF->setEnabled(on);
        f.bbSaveImage->setEnabled(on);
        f.dxbSave->setEnabled(on);
        // Printer setup is offered whenever nothing runs, even when the layout allows no output.
        f.bbPrinterSetup->setEnabled(true);
        if (was)
            emit idle();
    }
}

// Each call takes a new ticket; `deliver` runs on this object's thread and calls `done` only while
// the ticket is still current, so an answer to an older wait is dropped.
void TLayoutPrinting::OffThread(std::function<QString()> work,
                                std::function<void(const QString &)> done)
{
    std::shared_ptr<TReplyBox> box = m_box;
    const quint64 ticket = ++m_ticket;
    auto deliver = [this, ticket, done](const QString &answer) {
        if (ticket == m_ticket)
            done(answer);
    };
    // A thread of its own rather than a pool's: the print system may keep
    // it waiting up to its time-out, and the window must be able to close
    // meanwhile.
    std::thread([box, work, deliver]() {
        QString answer;
        // An exception derived from std::exception becomes the answer text, which `done` sees as a
        // non-empty answer, the same as an error message.
        try {
            answer = work();
        } catch (const std::exception &e) {
            answer = QString::fromUtf8(e.what());
        }
        // The box is checked and the answer posted under its lock, so the post cannot overlap the
        // destructor clearing `to`.
        QMutexLocker l(&box->lock);
        if (box->to)
            QMetaObject::invokeMethod(box->to, [deliver, answer] { deliver(answer); },
                                      Qt::QueuedConnection);
    }).detach();
}

// With no probe, `then` runs at once, synchronously, and the phase is left to it.
void TLayoutPrinting::ProbeThen(std::function<void()> then)
{
    if (!probe) {
        then();
        return;
    }
    SetPhase(phProbing);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    OffThread(probe, [this, then](const QString &stalled) {
        // The cursor is restored on both paths before anything else; a non-empty answer is the
        // stall message and ends the command.
        QGuiApplication::restoreOverrideCursor();
        if (!stalled.isEmpty()) {
            SetPhase(phIdle);
            Warn(stalled);
            return;
        }
        then();
    });
}

// Shows the progress window with a busy bar while the queue opens; on success the printer becomes
// the window's and `then` runs, otherwise the command ends.
void TLayoutPrinting::OpenThen(const QString &queue, std::function<void()> then)
{
    SetPhase(phOpening);
    TProgressForm *progress = m_progress;
    progress->ProgressBar1->setMaximum(0);  // no steps to count yet
    progress->show();
    progress->LA_Progress->setText(QCoreApplication::translate("TLayoutForm", "Connecting to the printer %1...").arg(queue));
    // Shared slot through which the worker hands the opened printer to the answer; if the answer
    // is dropped, the printer is released with the slot.
    auto opened = std::make_shared<std::shared_ptr<TPrinterCaps>>();
    auto open = openPrinter;
    // Read here and captured by value, so the worker never reads the window's state.
    const bool landscape = m_form.App().settings.Landscape;
    OffThread(
        [open, queue, opened, landscape]() -> QString {
            // Only printer errors are turned into an answer here; other exceptions reach
            // OffThread's handler.
            try {
                std::unique_ptr<TPrinterCaps> p = open(queue);
                if (p)
                    p->SetLandscape(landscape);
                *opened = std::move(p);
            } catch (const EPrinterError &e) {
                return e.Message();
            }
            return QString();
        },
        [this, queue, opened, then](const QString &error) {
            m_progress->hide();
            // Restores a finite maximum so the bar is no longer a busy indicator for the next use.
            m_progress->ProgressBar1->setMaximum(1);
            // A null printer without an error message ends the command silently.
            if (!error.isEmpty() || !*opened) {
                SetPhase(phIdle);
                if (!error.isEmpty())
                    Warn(error);
                return;
            }
            // `m_ownPrinter` owns the opened printer; the window is handed only a raw pointer.
            m_ownPrinter = *opened;
            m_form.SetPrinter(m_ownPrinter.get());
            QString ignored;
            // A failure to store the queue name is ignored; the printer is still used.
            WriteSetting(m_form.App().settingsPaths, Setting::Printer, queue, &ignored);
            m_form.laPrinter->setText(queue);
            then();
        });
}

// Ignored when null or when the window already has a printer; a printer whose name cannot be read,
// or is empty, is dropped too.
void TLayoutPrinting::PrinterFound(TPrinterCaps *printer)
{
    TLayoutForm &f = m_form;
    if (!printer || f.Printer())
        return;
    QString name;
    try {
        name = printer->PrinterName();
        printer->SetLandscape(f.App().settings.Landscape);
    } catch (const EPrinterError &) {
        return;
    }
    if (name.isEmpty())
        return;
    f.SetPrinter(printer);
    if (!f.isVisible())
        return;  // showing the window fills the printer tab
    f.laPrinter->setText(name);
    // Tab 0 is the printer tab, enabled now that there is a printer.
    f.apcOutput->setTabEnabled(0, true);
    // The window opened on the PDF tab only for want of a printer: back to
    // the printer tab the user left it on.
    if (f.apcOutput->currentIndex() != 0 &&
        ReadSetting(f.App().settingsPaths, Setting::ActiveOutput) == 0) {
        f.apcOutput->setCurrentIndex(0);  // refills the formats and the metrics
        return;
    }
    // Already on the printer tab no tab change will refill it, so formats and metrics are
    // refreshed here; a format error still lets the metrics update.
    if (f.apcOutput->currentIndex() == 0) {
        try {
            f.FillPageFormats();
        } catch (const EPrinterError &) {
        }
        f.UpdatePageMetrics();
    }
}

// `changed` ends true when the paper number, the printer's orientation or the stored orientation
// differed; returns false only with no printer, no matching paper or a printer error.
bool TLayoutPrinting::ApplyPaper(const TPaperChoice &paper, bool landscape, bool *changed)
{
    TLayoutForm &f = m_form;
    TPrinterCaps *printer = f.Printer();
    *changed = false;
    if (!printer)
        return false;
    try {
        if (paper.IsSet()) {
            const int before = printer->CurrentPaperNumber();
            if (!printer->SelectPaperLike(paper.key, paper.mm)) {
                Warn(QCoreApplication::translate("TLayoutForm", "The printer %1 offers no paper %2.")
                         .arg(printer->PrinterName(),
                              paper.name.isEmpty() ? paper.key : paper.name));
                return false;
            }
            *changed = printer->CurrentPaperNumber() != before;
        }
        if (printer->Landscape() != landscape) {
            printer->SetLandscape(landscape);
            *changed = true;
        }
    } catch (const EPrinterError &e) {
        Warn(e.Message());
        return false;
    }
    // The stored orientation and the radio buttons follow the dialog's choice, with the buttons
    // set under the window's change lock.
    if (f.App().settings.Landscape != landscape) {
        f.App().settings.Landscape = landscape;
        f.IncChangeLock();
        f.rbPageLandscape->setChecked(landscape);
        f.rbPagePortrait->setChecked(!landscape);
        f.DecChangeLock();
        *changed = true;
    }
    return true;
}

// Ignored while busy or without a printer; the dialog opens only after the probe answers.
void TLayoutPrinting::bbPrintClick()
{
    if (Busy() || !m_form.Printer())
        return;
    ProbeThen([this] { ShowPrintDialog(); });
}

void TLayoutPrinting::ShowPrintDialog()
{
    TLayoutForm &f = m_form;
    TAppState &app = f.App();
    TPrinterCaps *printer = f.Printer();
    if (!printer) {
        SetPhase(phIdle);
        return;
    }
    TPrintChoice c;
    try {
        c.printer = printer->PrinterName();
        c.paper = CurrentPaper(*printer);
        c.landscape = printer->Landscape();
    } catch (const EPrinterError &e) {
        SetPhase(phIdle);
        Warn(e.Message());
        return;
    }
    // The dialog's pages are 1-based: LastPage 4 (0-based) offers pages 1 to 5.
    c.minPage = 1;
    c.maxPage = app.state.LastPage + 1;
    c.fromPage = c.minPage;
    c.toPage = c.maxPage;
    // Two-sided and colour choices come from the previous job, not from the printer.
    c.sides = m_sides;
    c.colorMode = m_colorMode;
    const QString before = c.printer;
    SetPhase(phDialog);
    if (!m_dialogs->Print(&f, c)) {
        SetPhase(phIdle);
        return;
    }
    m_sides = c.sides;
    m_colorMode = c.colorMode;

    // The range as the dialog gave it, before the metrics may change.
    int first = 0, last = 0;
    // Converts the dialog's 1-based range to 0-based pages; e.g. pages 2 to 4 become 1 to 3, and a
    // selection prints the window's current page.
    switch (c.range) {
    case TPrintChoice::prAll:
        first = c.minPage - 1;
        last = c.maxPage - 1;
        break;
    case TPrintChoice::prSelection:
        first = last = f.page;
        break;
    case TPrintChoice::prPages:
        first = c.fromPage - 1;
        last = c.toPage - 1;
        break;
    }
    // A different queue is opened first and the job then runs with `switched` set, so the window
    // takes its paper list and metrics.
    if (!c.printer.isEmpty() && c.printer != before)
        OpenThen(c.printer, [this, c, first, last] { PrintChosen(c, first, last, true); });
    else
        PrintChosen(c, first, last, false);
}

// Applies the dialog's paper and orientation, refreshes the window if anything changed, and starts
// the job on its own thread drawing a copy of the layout.
void TLayoutPrinting::PrintChosen(const TPrintChoice &c, int first, int last, bool switched)
{
    TLayoutForm &f = m_form;
    TAppState &app = f.App();
    TPrinterCaps *printer = f.Printer();
    bool changed = false;
    if (!ApplyPaper(c.paper, c.landscape, &changed)) {
        SetPhase(phIdle);
        return;
    }
    try {
        // A new printer, paper or orientation is taken into the window
        // before the first page is drawn: its paper list, the metrics, the
        // pages.
        if (switched || changed) {
            f.FillPageFormats();
            f.UpdatePageMetrics();
        }
    } catch (const EPrinterError &e) {
        SetPhase(phIdle);
        Warn(e.Message());
        return;
    }

    // The job draws a copy of the layout on a thread of its own.
    auto job = std::make_shared<TAppState>();
    CopyLayoutForJob(app, *job);
    TPrintTarget target;
    try {
        const TLayoutStatus st = PrepareOutputLayout(*job, aoPrinter, nullptr, printer);
        // A layout that allows no output ends the command with its status text as the warning.
        if (!st.OutputsEnabled) {
            SetPhase(phIdle);
            Warn(st.StatusText.trimmed());
            return;
        }
        target = PrintTargetFor(*printer);
    } catch (const EPrinterError &e) {
        SetPhase(phIdle);
        Warn(e.Message());
        return;
    }
    // A new printer or paper may have fewer pages: the range is kept within
    // the pages there are.
    const int lastPage = job->state.LastPage;
    // E.g. range 3 to 9 with LastPage 5 prints 3 to 5; range 7 to 9 gives last 5 and `first`
    // bounded to 5, printing page 5 only, and both set `lastClamped`.
    lastClamped = last > lastPage || first > lastPage;
    last = qMin(last, lastPage);
    first = qBound(0, first, last);
    lastFirst = first;
    lastLast = last;

    TProgressForm *progress = m_progress;
    const int total = ProgressTotal(*job, first, last);
    // The bar starts at 1 of `total + 1`, and each progress report sets it to `done + 1`, capped
    // at the maximum.
    progress->ProgressBar1->setMaximum(total + 1);
    progress->ProgressBar1->setValue(1);
    progress->LA_Progress->clear();
    const QString note =
        lastClamped ? Tr("The layout now ends at page %1; the range was shortened to it.")
                          .arg(lastPage + 1)
                    : QString();
    progress->show();
    SetPhase(phPrinting);

    auto shared = std::make_shared<TJob>();
    m_job = shared;
    std::shared_ptr<TReplyBox> box = m_box;
    TPrintJob pj;
    pj.firstPage = first;
    pj.lastPage = last;
    pj.copies = c.copies;
    pj.collate = c.collate;
    pj.sides = c.sides;
    pj.colorMode = c.colorMode;
    pj.extraOptions = c.extra;
    pj.title = QGuiApplication::applicationDisplayName();
    pj.cancel = &shared->cancel;
    // Before every page the job waits until the window has shown it; an
    // Abort pressed by then stops the job before the page after. A window
    // that goes meanwhile is waited for no longer.
    pj.pageStarted = [this, box, shared, note](int p) {
        {
            QMutexLocker l(&box->lock);
            if (!box->to)
                return;
            QMetaObject::invokeMethod(
                box->to,
                [this, shared, note, p] {
                    QString text = Tr("Printing page %d");
                    text.replace(QLatin1String("%d"), QString::number(p + 1));
                    if (!note.isEmpty())
                        text += QLatin1Char('\n') + note;
                    // The label is left alone once cancelled, so "Cancelling the print job..."
                    // stays visible.
                    if (!shared->cancel)
                        m_progress->LA_Progress->setText(text);
                    m_progress->raise();
                    if (pageShown)
                        pageShown(p);
                    shared->shown.release();
                },
                Qt::QueuedConnection);
        }
        while (!shared->shown.tryAcquire(1, 50))
            if (shared->windowGone)
                return;
    };
    // The second count is ignored; only the pages done move the bar.
    pj.progress = [this, box](int done, int) {
        QMutexLocker l(&box->lock);
        if (box->to)
            QMetaObject::invokeMethod(
                box->to,
                [this, done] {
                    m_progress->ProgressBar1->setValue(
                        qMin(m_progress->ProgressBar1->maximum(), done + 1));
                },
                Qt::QueuedConnection);
    };
    std::shared_ptr<TPrintSpool> spool;
    if (makeSpool)
        spool = makeSpool();

    // A finished but unjoined thread must be joined before a new one is assigned, or assigning
    // would terminate the program.
    if (m_jobThread.joinable())
        m_jobThread.join();
    // The thread holds the layout copy, job settings and spool, so they live until PrintLayout
    // returns.
    m_jobThread = std::thread([this, box, job, pj, target, spool]() {
        QString notice;
        const TExportResult result = PrintLayout(*job, pj, target, spool.get(), &notice);
        QMutexLocker l(&box->lock);
        if (box->to)
            QMetaObject::invokeMethod(
                box->to, [this, result, notice] { JobEnded(result, notice); },
                Qt::QueuedConnection);
    });
}

// Runs on the user-interface thread after the job has posted; joins its thread, ends the command
// and reports the outcome.
void TLayoutPrinting::JobEnded(const TExportResult &result, const QString &notice)
{
    if (m_jobThread.joinable())
        m_jobThread.join();
    m_job.reset();
    m_progress->hide();
    SetPhase(phIdle);
    // A cancelled job ends silently; a successful one shows its notice, if any, as information.
    if (result.cancelled)
        return;
    if (result.ok) {
        if (!notice.isEmpty()) {
            if (m_form.showMessage)
                m_form.showMessage(m_form.windowTitle(), notice, false);
            else
                QMessageBox::information(&m_form, m_form.windowTitle(), notice);
        }
        return;
    }
    // A failure tied to a page names it 1-based, then a blank line and the error text.
    if (result.errorPage >= 0) {
        Warn(PrintErrorText(result.errorPage + 1) + QStringLiteral("\n\n") + result.error);
        return;
    }
    Warn(result.error);
}

// Unlike Print, this runs without a printer so one can be chosen.
void TLayoutPrinting::bbPrinterSetupClick()
{
    if (Busy())
        return;
    ProbeThen([this] { ShowSetupDialog(); });
}

// Seeds the set-up dialog from the current printer, or from the stored orientation when there is
// none, and carries the choice back into the window.
void TLayoutPrinting::ShowSetupDialog()
{
    TLayoutForm &f = m_form;
    TAppState &app = f.App();
    TPageSetupChoice c;
    TPrinterCaps *printer = f.Printer();
    try {
        if (printer) {
            c.printer = printer->PrinterName();
            c.paper = CurrentPaper(*printer);
            c.landscape = printer->Landscape();
        } else {
            c.landscape = app.settings.Landscape;
        }
    } catch (const EPrinterError &) {
        // The dialog offers the printers there are.
    }
    const QString before = c.printer;
    SetPhase(phDialog);
    if (!m_dialogs->PageSetup(&f, c)) {
        SetPhase(phIdle);
        return;
    }
    // Runs after any open; stores and shows the queue, applies paper and orientation (a refusal is
    // already shown to the user), ends the command and refreshes formats and metrics.
    auto apply = [this, c] {
        TLayoutForm &f = m_form;
        QString error;
        WriteSetting(f.App().settingsPaths, Setting::Printer, c.printer, &error);
        f.laPrinter->setText(c.printer);
        bool changed = false;
        ApplyPaper(c.paper, c.landscape, &changed);
        SetPhase(phIdle);
        try {
            f.FillPageFormats();
        } catch (const EPrinterError &) {
        }
        f.UpdatePageMetrics();
    };
    // The queue is opened when it changed or when the window had no printer; otherwise the current
    // printer is kept.
    if (!c.printer.isEmpty() && (c.printer != before || !printer))
        OpenThen(c.printer, apply);
    else
        apply();
}
