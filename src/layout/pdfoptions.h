#pragma once
// "PDF Settings": page format, resolution and orientation of PDF output.
#include "engine/layoutsettings.h"
#include "engine/outputsettings.h"
#include "platform/settingsstore.h"
#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TdlgCustomPdfSize;

class TPDFOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TPDFOptionsForm(QWidget *parent = nullptr);

    // Where OK (and a confirmed custom size) write their values; without it
    // nothing is written.
    void SetSettingsPaths(const TSettingsPaths &paths) { m_paths = paths; }

    void LoadSettings(const TOutputSettings &out, const TLayoutSettings &s);
    // What OK stores: PDFSizeIndex, PdfDpi, Landscape (and the custom size).
    void StoreSettings(TOutputSettings &out, TLayoutSettings &s) const;
    // A custom size confirmed in "Custom..." stands even when this dialog is
    // then cancelled: PDFSizeIndex 10, the custom size and its orientation.
    bool CustomApplied = false;
    void StoreCustomSettings(TOutputSettings &out, TLayoutSettings &s) const;
    // Loads, shows over `owner` and stores what OK or Cancel leave standing.
    int Execute(TOutputSettings &out, TLayoutSettings &s, QWidget *owner);

    // The custom size dialog, made on first use.
    TdlgCustomPdfSize *CustomDialog();

    QComboBox *acbPaperSize = nullptr;
    QPushButton *btnCustom = nullptr;
    QComboBox *acbResolution = nullptr;
    QGroupBox *rgOrientation = nullptr;
    QRadioButton *rbPortrait = nullptr;
    QRadioButton *rbLandscape = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnCustomClick();
    void btnOkClick();

private:
    TOutputSettings m_out;
    bool m_landscape = false;
    std::optional<TSettingsPaths> m_paths;
    TdlgCustomPdfSize *m_custom = nullptr;
};
