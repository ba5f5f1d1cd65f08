#pragma once
// "Report": a plain list of lines, used for the pictures a project could not
// find.
#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QPushButton;

class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(QWidget *parent = nullptr);

    // Replaces the memo's lines and enables "Close".
    void LoadLines(const QStringList &lines);
    QStringList Lines() const;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnClose = nullptr;
};

// The lines the report shows for more than one missing file: a count line,
// then the stored paths as they are.
QStringList MissingFilesReport(const QStringList &missing);

// Tells the user which files of a project could not be found: one file by a
// warning naming it, more in the report dialog. Nothing for none.
// `warn` shows the warning (replaceable for tests; null uses a message box).
void ReportMissingFiles(const QStringList &missing, QWidget *owner, TReportForm *report,
                        const std::function<void(const QString &)> &warn = {});
