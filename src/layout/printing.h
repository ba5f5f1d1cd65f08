#pragma once
// "Print..." and "Printer Setup..." of the layout window's printer tab: the
// platform's print and page set-up dialogs (behind an interface that tests
// replace), the job run off the user-interface thread with the progress
// window, and the printer and paper choice carried back into the window.
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TLayoutForm;
class TPrinterCaps;
class TPrintSpool;
class TProgressForm;

// What the print dialog is opened with and what the user chose.
struct TPrintChoice {
    enum TRange { prAll, prSelection, prPages };
    QString printer;
    int minPage = 1, maxPage = 1;  // 1-based
    int fromPage = 1, toPage = 1;
    TRange range = prAll;
    int copies = 1;
    bool collate = true;
};

// What the page set-up dialog is opened with and what the user chose.
struct TPageSetupChoice {
    QString printer;
    int paperNumber = 0;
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

class TLayoutPrinting {
public:
    explicit TLayoutPrinting(TLayoutForm &form);
    ~TLayoutPrinting();

    void bbPrintClick();
    void bbPrinterSetupClick();

    void SetDialogs(std::unique_ptr<TPrintDialogs> dialogs);

    // The printer found at start arrived (it is not owned). A window that
    // has a printer keeps it; one already shown takes the new one into its
    // printer tab at once.
    void PrinterFound(TPrinterCaps *printer);
    // Makes the printer object for a queue chosen in a dialog (tests give
    // their own); the window keeps it while it is the current printer.
    std::function<std::unique_ptr<TPrinterCaps>(const QString &queue)> openPrinter;
    // Makes the job's spool (tests record into memory); empty: the print
    // system's own job.
    std::function<std::unique_ptr<TPrintSpool>()> makeSpool;
    // Called on the user-interface thread before each page is drawn (tests).
    std::function<void(int page)> pageShown;

    TProgressForm *ProgressForm() const { return m_progress; }
    // The page range of the last job (0-based), as it was printed.
    int lastFirst = -1, lastLast = -1;
    bool lastClamped = false;

private:
    // Makes `queue` the window's printer; false (and the user told) when it
    // cannot be opened.
    bool SwitchPrinter(const QString &queue);

    TLayoutForm &m_form;
    std::unique_ptr<TPrintDialogs> m_dialogs;
    std::unique_ptr<TPrinterCaps> m_ownPrinter;
    TProgressForm *m_progress = nullptr;
};

// The warning shown when a page could not be printed, its two sentences on
// two lines.
QString PrintErrorText(int pageNumber);
