#pragma once
// "Page Margins": the four page margins and their unit.
#include "engine/layoutsettings.h"
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class TMarginsForm : public QDialog {
    Q_OBJECT
public:
    explicit TMarginsForm(QWidget *parent = nullptr);

    void LoadSettings(const TLayoutSettings &s);
    // What OK stores: MarginUnit and the four margins.
    void StoreSettings(TLayoutSettings &s) const;
    // Loads, shows over `owner` and stores on OK; returns the dialog result.
    int Execute(TLayoutSettings &s, QWidget *owner);

    QComboBox *cbMarginUnit = nullptr;
    QLabel *laExplication = nullptr;
    QDoubleSpinBox *JvED_Left = nullptr;
    QDoubleSpinBox *JvED_Top = nullptr;
    QDoubleSpinBox *JvED_Right = nullptr;
    QDoubleSpinBox *JvED_Bottom = nullptr;
    QLabel *laUnitLeft = nullptr;
    QLabel *laUnitTop = nullptr;
    QLabel *laUnitRight = nullptr;
    QLabel *laUnitBottom = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void cbMarginUnitChange();
};
