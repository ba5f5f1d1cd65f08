/*
 * Declares the background/logo dialog. Its public widget pointers and chooseFile hook let callers
 * and tests drive it directly, while the chosen path is kept privately in m_file.
 */
#pragma once
// "Background / Logo": a picture drawn behind the page or as a logo.
#include "engine/layoutsettings.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

class TdlgBackground : public QDialog {
    Q_OBJECT
public:
    explicit TdlgBackground(QWidget *parent = nullptr);

    void LoadSettings(const TLayoutSettings &s);
    void StoreSettings(TLayoutSettings &s) const;
    // Loads s, shows the dialog over owner and writes back to s only on OK.
    int Execute(TLayoutSettings &s, QWidget *owner);

    // The file chosen in the dialog (empty: none).
    QString ChosenFile() const { return m_file; }

    // Asks for an existing picture file; empty when cancelled. Replaceable
    // for tests.
    std::function<QString(QWidget *parent, const QString &title, const QString &startFile,
                          const QString &filter)>
        chooseFile;

    QLabel *laImage = nullptr;
    QPushButton *bbOpen = nullptr;
    QPushButton *btnClear = nullptr;
    // Tab 0 is the background page and tab 1 the logo page; the current tab decides
    // UseImageAsLogo.
    QTabWidget *PageControl1 = nullptr;
    QSlider *tbOpacity = nullptr;
    QLabel *laPercent = nullptr;
    QRadioButton *rbTopLeft = nullptr;
    QRadioButton *rbTopCenter = nullptr;
    QRadioButton *rbTopRight = nullptr;
    QRadioButton *rbBottomLeft = nullptr;
    QRadioButton *rbBottomCenter = nullptr;
    QRadioButton *rbBottomRight = nullptr;
    // Logo height, in the unit chosen in cbHeightUnit.
    QDoubleSpinBox *JvedHeight = nullptr;
    QComboBox *cbHeightUnit = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void bbOpenClick();
    void btnClearClick();
    void tbOpacityChange();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void setFile(const QString &file);
    void showFileName();

    // Label text shown while no file is set.
    QString noimagefiletext;
    QString m_filter;
    // Full path of the chosen picture; empty means none.
    QString m_file;
};
