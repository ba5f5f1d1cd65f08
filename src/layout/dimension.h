#pragma once
// "Custom photo format": a custom size for Fixed Photo Size, entered in
// inches or centimetres, with the available area and the number of photos
// paper save would fit on a page.
#include "engine/geometry.h"
#include "engine/layoutsettings.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDimensionForm : public QDialog {
    Q_OBJECT
public:
    explicit TDimensionForm(QWidget *parent = nullptr);

    // The settings and the metrics of the active output (resolution and the
    // area inside the margins).
    void LoadSettings(const TLayoutSettings &s, const TPageMetrics &m);
    // What OK stores: the size, the unit, and the orientation when the new
    // shape asks for another one (then OrientationChanged is set).
    void StoreSettings(TLayoutSettings &s);
    // The unit choice takes effect even when the dialog is cancelled.
    void StoreUnit(TLayoutSettings &s) const;
    // Loads, shows over `owner`, stores on OK (the unit also on Cancel).
    int Execute(TLayoutSettings &s, const TPageMetrics &m, QWidget *owner);

    bool OrientationChanged = false;

    QLabel *laPawIn = nullptr;
    QLabel *laPahIn = nullptr;
    QLabel *laPawCm = nullptr;
    QLabel *laPahCm = nullptr;
    QLabel *LA_Margin = nullptr;
    QLineEdit *ED_width = nullptr;
    QLineEdit *ED_height = nullptr;
    QLabel *LA_widthunit = nullptr;
    QLabel *LA_heightunit = nullptr;
    QComboBox *cbUnit = nullptr;
    QLabel *laResult = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The photo size being edited, in both units.
    double cwIn = 0, chIn = 0, cwCm = 0, chCm = 0;

public slots:
    void ED_widthChange();
    void ED_heightChange();
    void cbUnitChange();

private:
    void showSizes();
    void computeResult();
    void setUnitLabels();
    bool inches() const;

    int dpix = 0, dpiy = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    bool m_inches = true;
    bool m_loading = false;
};

// Numbers as the dialog shows them: rounded to hundredths, up to 4
// significant digits ("10.16", "15.24", "4").
QString DimensionText(double v);
