#pragma once
// The small window that shows which page is being printed and lets the user
// abort the job.
#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QLabel *LA_Progress = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnAbort = nullptr;
    // Set by Abort; read by the print job between pages, on its own thread.
    std::atomic<bool> aborted{false};

public slots:
    void btnAbortClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void FormShow();
};
