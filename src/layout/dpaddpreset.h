#pragma once
// "Add/Save Layout Preset": a new preset name, or an existing preset to save
// over.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TdlgAddPreset : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAddPreset(QWidget *parent = nullptr);

    // Fills the list with the preset names (without "<None>") and checks
    // "Save existing preset" with `lastPreset` selected when it is one of
    // them, else "Add new preset".
    void LoadSettings(const QStringList &presetNames, const QString &lastPreset);
    // Loads, shows over `owner`; newpreset holds the name after OK.
    int Execute(const QStringList &presetNames, const QString &lastPreset, QWidget *owner);

    QString newpreset;

    QRadioButton *rbAddNew = nullptr;
    QLineEdit *edNew = nullptr;
    QRadioButton *rbSaveExisting = nullptr;
    QComboBox *cbExisting = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void rbAddNewClick();
    void rbSaveExistingClick();
    void edNewChange();
    void cbExistingChange();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void updateControls();
};
