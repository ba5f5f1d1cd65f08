#pragma once
// "Custom format": a custom PDF page size in inches or centimetres.
#include "engine/layoutsettings.h"
#include "engine/outputsettings.h"
#include "platform/settingsstore.h"
#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TdlgCustomPdfSize : public QDialog {
    Q_OBJECT
public:
    explicit TdlgCustomPdfSize(QWidget *parent = nullptr);

    void SetSettingsPaths(const TSettingsPaths &paths) { m_paths = paths; }

    void LoadSettings(const TOutputSettings &out);
    // What OK stores: the size with width <= height, its unit, and Landscape
    // set when the size was entered wider than high. Written to the settings
    // files when a path was given.
    void StoreSettings(TOutputSettings &out, TLayoutSettings &s) const;
    int Execute(TOutputSettings &out, TLayoutSettings &s, QWidget *owner);

    // The values being edited; NaN while an edit holds no number.
    double EditedWidth() const;
    double EditedHeight() const;
    bool EditedInches() const;

    QComboBox *cbCustomPdfUnit = nullptr;
    QLineEdit *aedWidth = nullptr;
    QLineEdit *aedHeight = nullptr;
    QLabel *laWidthUnit = nullptr;
    QLabel *laHeightUnit = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void aedChange();
    void cbCustomPdfUnitChange();

private:
    void setUnitLabels();

    bool m_inches = true;
    std::optional<TSettingsPaths> m_paths;
};

// A real number as the custom size edits show it: 2 decimals at most,
// without trailing zeros ("8", "20.32").
QString ShortNumberText(double v);
// The edit's text as a number (the user's or the C decimal separator); NaN
// when it is none.
double ParseLocaleNumber(const QString &text);
