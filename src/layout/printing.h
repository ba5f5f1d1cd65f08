#pragma once
// "Print..." and "Printer Setup..." of the layout window's printer tab: the
// platform's print and page set-up dialogs (behind an interface that tests
// replace), the printer chosen there opened off the user-interface thread,
// the job run on a thread of its own with the progress window, and the
// printer, paper and orientation carried back into the window.
#include <QObject>
#include <QPair>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

class QWidget;
class TLayoutForm;
class TPrinterCaps;
class TPrintSpool;
class TProgressForm;
struct TExportResult;

// A paper as a dialog names it: its driver or print-system name and its
// size (millimetres, portrait).
struct TPaperChoice {
    QString key;
    QString name;  // for messages
    QSizeF mm;
    bool IsSet() const { return !key.isEmpty() || !mm.isEmpty(); }
};

// What the print dialog is opened with and what the user chose.
struct TPrintChoice {
    enum TRange { prAll, prSelection, prPages };
    QString printer;
    int minPage = 1, maxPage = 1;  // 1-based
    int fromPage = 1, toPage = 1;
    TRange range = prAll;
    int copies = 1;
    bool collate = true;
    TPaperChoice paper;
    bool landscape = false;
    QString sides;      // print-system values: "one-sided", "two-sided-long-edge", ...
    QString colorMode;  // "color", "monochrome"; empty: the printer's default
    // Further options of the dialog for the print system (trays, job
    // priority, ...), as name and value pairs.
    QList<QPair<QString, QString>> extra;
};

// What the page set-up dialog is opened with and what the user chose.
struct TPageSetupChoice {
    QString printer;
    TPaperChoice paper;
    bool landscape = false;
};

class TPrintDialogs {
public:
    virtual ~TPrintDialogs() = default;
    // Both return false when the dialog was cancelled.
    virtual bool Print(QWidget *parent, TPrintChoice &choice) = 0;
    virtual bool PageSetup(QWidget *parent, TPageSetupChoice &choice) = 0;
};

// The platform's print and page set-up dialogs.
std::unique_ptr<TPrintDialogs> MakePlatformPrintDialogs();

class TLayoutPrinting : public QObject {
    Q_OBJECT
public:
    explicit TLayoutPrinting(TLayoutForm &form);
    ~TLayoutPrinting() override;

    // Both return at once; what they start ends on later turns of the event
    // loop (Busy() until then). While one runs, neither starts another.
    void bbPrintClick();
    void bbPrinterSetupClick();
    // A print or set-up command is under way: the outputs stay disabled.
    bool Busy() const { return m_phase != phIdle; }

    void SetDialogs(std::unique_ptr<TPrintDialogs> dialogs);

    // The printer found at start arrived (it is not owned). A window that
    // has a printer keeps it; one already shown takes the new one into its
    // printer tab at once.
    void PrinterFound(TPrinterCaps *printer);
    // Makes the printer object for a queue chosen in a dialog (tests give
    // their own); runs on a thread of its own. The window keeps it while it
    // is the current printer.
    std::function<std::unique_ptr<TPrinterCaps>(const QString &queue)> openPrinter;
    // Asked on a thread of its own before a dialog opens: the message when
    // the print server does not answer (the platform's dialogs would wait
    // on it), else empty. Empty function: not asked (tests).
    std::function<QString()> probe;
    // Makes the job's spool (tests record into memory); empty: the print
    // system's own job.
    std::function<std::unique_ptr<TPrintSpool>()> makeSpool;
    // Called on the user-interface thread before each page is drawn (tests).
    std::function<void(int page)> pageShown;

    TProgressForm *ProgressForm() const { return m_progress; }
    // The page range of the last job (0-based), as it was printed.
    int lastFirst = -1, lastLast = -1;
    bool lastClamped = false;

signals:
    // A print or set-up command has ended (Busy() is false again).
    void idle();

private:
    enum TPhase { phIdle, phProbing, phDialog, phOpening, phPrinting };
    struct TJob;
    struct TReplyBox;

    void SetPhase(TPhase phase);
    // Runs `work` on a thread of its own and `done` with its answer on this
    // object's thread, unless the window went meanwhile.
    void OffThread(std::function<QString()> work, std::function<void(const QString &)> done);
    // Asks the print server whether it answers, then runs `then`.
    void ProbeThen(std::function<void()> then);
    void ShowPrintDialog();
    void ShowSetupDialog();
    // Opens `queue` off this thread, makes it the window's printer and runs
    // `then`; tells the user and ends the command when it cannot be opened.
    void OpenThen(const QString &queue, std::function<void()> then);
    // The paper and orientation chosen in a dialog, into the printer and the
    // layout; false (the user told) when the printer has no such paper.
    bool ApplyPaper(const TPaperChoice &paper, bool landscape, bool *changed);
    void PrintChosen(const TPrintChoice &c, int first, int last, bool switched);
    void JobEnded(const TExportResult &result, const QString &notice);
    void Warn(const QString &text);

    TLayoutForm &m_form;
    std::unique_ptr<TPrintDialogs> m_dialogs;
    std::shared_ptr<TPrinterCaps> m_ownPrinter;
    TProgressForm *m_progress = nullptr;
    TPhase m_phase = phIdle;
    // Which wait is current: an answer for an older one is dropped.
    quint64 m_ticket = 0;
    std::shared_ptr<TReplyBox> m_box;
    std::shared_ptr<TJob> m_job;
    std::thread m_jobThread;
    // The dialog's two-sided and colour choice, kept for the next job.
    QString m_sides, m_colorMode;
};

// The warning shown when a page could not be printed, its two sentences on
// two lines.
QString PrintErrorText(int pageNumber);
