#include "layout/printing.h"
#include "engine/appstate.h"
#include "layout/layoutform.h"
#include "layout/progress.h"
#include "output/pageloop.h"
#include "output/printsink.h"
#include "platform/printercaps.h"
#include "platform/printing/cupsprinter.h"
#include "storage/settingscatalog.h"
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {

class TPlatformPrintDialogs : public TPrintDialogs {
public:
    bool Print(QWidget *parent, TPrintChoice &c) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!c.printer.isEmpty())
            printer.setPrinterName(c.printer);
        printer.setFromTo(c.fromPage, c.toPage);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        QPrintDialog dlg(&printer, parent);
        dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                       QAbstractPrintDialog::PrintCollateCopies |
                       QAbstractPrintDialog::PrintShowPageSize);
        dlg.setMinMax(c.minPage, c.maxPage);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        c.printer = printer.printerName();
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
        c.copies = qMax(1, printer.copyCount());
        c.collate = printer.collateCopies();
        return true;
    }

    bool PageSetup(QWidget *parent, TPageSetupChoice &c) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!c.printer.isEmpty())
            printer.setPrinterName(c.printer);
        const QPageSize::PageSizeId id = QPageSize::id(c.paperNumber);
        if (id != QPageSize::Custom)
            printer.setPageSize(QPageSize(id));
        printer.setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageSetupDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        c.printer = printer.printerName();
        c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        const int number = printer.pageLayout().pageSize().windowsId();
        if (number > 0)
            c.paperNumber = number;
        return true;
    }
};

QString Tr(const char *text)
{
    return QCoreApplication::translate("TLayoutForm", text);
}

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

QString PrintErrorText(int pageNumber)
{
    // The translation key keeps its two sentences apart with CR LF; a line
    // feed alone breaks the line here.
    QString text = Tr("An error occured on page %d.\r\nPrinting aborted.");
    text.replace(QLatin1String("%d"), QString::number(pageNumber));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

TLayoutPrinting::TLayoutPrinting(TLayoutForm &form)
    : m_form(form), m_dialogs(MakePlatformPrintDialogs())
{
    openPrinter = [](const QString &queue) -> std::unique_ptr<TPrinterCaps> {
        return std::make_unique<TCupsPrinterCaps>(queue);
    };
    // Created once and kept with the window.
    m_progress = new TProgressForm(&form);
}

TLayoutPrinting::~TLayoutPrinting() = default;

void TLayoutPrinting::SetDialogs(std::unique_ptr<TPrintDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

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
    f.apcOutput->setTabEnabled(0, true);
    // The window opened on the PDF tab only for want of a printer: back to
    // the printer tab the user left it on.
    if (f.apcOutput->currentIndex() != 0 &&
        ReadSetting(f.App().settingsPaths, Setting::ActiveOutput) == 0) {
        f.apcOutput->setCurrentIndex(0);  // refills the formats and the metrics
        return;
    }
    if (f.apcOutput->currentIndex() == 0) {
        try {
            f.FillPageFormats();
        } catch (const EPrinterError &) {
        }
        f.UpdatePageMetrics();
    }
}

bool TLayoutPrinting::SwitchPrinter(const QString &queue)
{
    std::unique_ptr<TPrinterCaps> next;
    try {
        next = openPrinter(queue);
        if (next)
            next->SetLandscape(m_form.App().settings.Landscape);
    } catch (const EPrinterError &e) {
        Warn(m_form, e.Message());
        return false;
    }
    if (!next)
        return false;
    m_form.SetPrinter(next.get());
    m_ownPrinter = std::move(next);
    QString error;
    WriteSetting(m_form.App().settingsPaths, Setting::Printer, queue, &error);
    m_form.laPrinter->setText(queue);
    return true;
}

void TLayoutPrinting::bbPrintClick()
{
    TLayoutForm &f = m_form;
    TAppState &app = f.App();
    TPrinterCaps *printer = f.Printer();
    if (!printer)
        return;
    QSize before;
    QString name;
    try {
        before = printer->PrintableSize();
        name = printer->PrinterName();
    } catch (const EPrinterError &e) {
        Warn(f, e.Message());
        return;
    }

    TPrintChoice c;
    c.printer = name;
    c.minPage = 1;
    c.maxPage = app.state.LastPage + 1;
    c.fromPage = c.minPage;
    c.toPage = c.maxPage;
    if (!m_dialogs->Print(&f, c))
        return;

    // The range as the dialog gave it, before the metrics may change.
    int first = 0, last = 0;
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

    if (!c.printer.isEmpty() && c.printer != name) {
        if (!SwitchPrinter(c.printer))
            return;
        f.FillPageFormats();
        f.UpdatePageMetrics();
    } else {
        try {
            if (f.Printer()->PrintableSize() != before)
                f.UpdatePageMetrics();
        } catch (const EPrinterError &e) {
            Warn(f, e.Message());
            return;
        }
    }
    printer = f.Printer();

    // The job draws a copy of the layout on a worker thread.
    auto job = std::make_shared<TAppState>();
    CopyLayoutForJob(app, *job);
    TPrintTarget target;
    try {
        const TLayoutStatus st = PrepareOutputLayout(*job, aoPrinter, nullptr, printer);
        if (!st.OutputsEnabled) {
            Warn(f, st.StatusText.trimmed());
            return;
        }
        target = PrintTargetFor(*printer);
    } catch (const EPrinterError &e) {
        Warn(f, e.Message());
        return;
    }
    // A new printer or paper may have fewer pages: the range is kept within
    // the pages there are.
    const int lastPage = job->state.LastPage;
    lastClamped = last > lastPage || first > lastPage;
    last = qMin(last, lastPage);
    first = qBound(0, first, last);
    lastFirst = first;
    lastLast = last;

    TProgressForm *progress = m_progress;
    const int total = ProgressTotal(*job, first, last);
    progress->ProgressBar1->setMaximum(total + 1);
    progress->ProgressBar1->setValue(1);
    progress->LA_Progress->clear();
    const QString note =
        lastClamped ? Tr("The layout now ends at page %1; the range was shortened to it.")
                          .arg(lastPage + 1)
                    : QString();
    progress->show();

    TPrintJob pj;
    pj.firstPage = first;
    pj.lastPage = last;
    pj.copies = c.copies;
    pj.collate = c.collate;
    pj.title = QGuiApplication::applicationDisplayName();
    pj.cancel = &progress->aborted;
    QPointer<TProgressForm> guard(progress);
    auto shown = pageShown;
    // Before every page the job waits until the window has shown it; an
    // Abort pressed by then stops the job before the page after.
    pj.pageStarted = [guard, note, shown](int p) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, note, shown, p]() {
                if (!guard)
                    return;
                QString text = Tr("Printing page %d");
                text.replace(QLatin1String("%d"), QString::number(p + 1));
                if (!note.isEmpty())
                    text += QLatin1Char('\n') + note;
                guard->LA_Progress->setText(text);
                guard->raise();
                if (shown)
                    shown(p);
            },
            Qt::BlockingQueuedConnection);
    };
    pj.progress = [guard](int done, int) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done]() {
                if (guard)
                    guard->ProgressBar1->setValue(qMin(guard->ProgressBar1->maximum(), done + 1));
            },
            Qt::QueuedConnection);
    };
    std::shared_ptr<TPrintSpool> spool;
    if (makeSpool)
        spool = makeSpool();

    TExportResult result;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([job, pj, target, spool, &result]() {
        result = PrintLayout(*job, pj, target, spool.get());
    }));
    if (!watcher.isFinished())
        loop.exec();
    watcher.waitForFinished();
    progress->hide();

    if (result.ok || result.cancelled)
        return;
    if (result.errorPage >= 0) {
        Warn(f, PrintErrorText(result.errorPage + 1) + QStringLiteral("\n\n") + result.error);
        return;
    }
    Warn(f, result.error);
}

void TLayoutPrinting::bbPrinterSetupClick()
{
    TLayoutForm &f = m_form;
    TAppState &app = f.App();
    TPageSetupChoice c;
    TPrinterCaps *printer = f.Printer();
    try {
        if (printer) {
            c.printer = printer->PrinterName();
            c.paperNumber = printer->CurrentPaperNumber();
            c.landscape = printer->Landscape();
        } else {
            c.landscape = app.settings.Landscape;
        }
    } catch (const EPrinterError &) {
        // The dialog offers the printers there are.
    }
    const QString before = c.printer;
    if (!m_dialogs->PageSetup(&f, c))
        return;
    if (!c.printer.isEmpty() && (c.printer != before || !printer)) {
        if (!SwitchPrinter(c.printer))
            return;
    } else {
        QString error;
        WriteSetting(app.settingsPaths, Setting::Printer, c.printer, &error);
        f.laPrinter->setText(c.printer);
    }
    printer = f.Printer();
    if (!printer)
        return;
    try {
        if (c.paperNumber > 0)
            printer->SetPaperNumber(c.paperNumber);
        printer->SetLandscape(c.landscape);
    } catch (const EPrinterError &e) {
        Warn(f, e.Message());
    }
    app.settings.Landscape = c.landscape;
    f.IncChangeLock();
    f.rbPageLandscape->setChecked(c.landscape);
    f.rbPagePortrait->setChecked(!c.landscape);
    f.DecChangeLock();
    f.FillPageFormats();
    f.UpdatePageMetrics();
}
