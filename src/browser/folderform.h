#pragma once
// "Add new folder": asks for the name of a folder to make in the current one.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

class TFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TFolderForm(QWidget *parent = nullptr);

    QString pathname;         // where to make it, with a trailing '/'
    QString displaypathname;  // the folder as shown

    QLabel *laCurrent = nullptr;
    QLineEdit *edFolder = nullptr;
    // The folder made by the last OK.
    QString CreatedPath() const { return m_created; }
    // Shows messages; tests replace it.
    std::function<void(const QString &text, const QString &detail)> warn;

    void accept() override;
    int exec() override;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QString m_created;
};
