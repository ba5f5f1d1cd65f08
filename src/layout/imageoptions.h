#pragma once
// "Image Settings": pixel size, resolution and paper colour of image output.
#include "engine/outputsettings.h"
#include "platform/settingsstore.h"
#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class TColorSelector;

class TImageOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageOptionsForm(QWidget *parent = nullptr);

    void SetSettingsPaths(const TSettingsPaths &paths) { m_paths = paths; }

    void LoadSettings(const TOutputSettings &out);
    // What OK stores: the four values as accepted by btnOkClick.
    void StoreSettings(TOutputSettings &out) const;
    int Execute(TOutputSettings &out, QWidget *owner);

    // Shows an information message; replaceable for tests.
    std::function<void(QWidget *parent, const QString &text)> showInformation;

    QLineEdit *aedPixelsX = nullptr;
    QLineEdit *aedPixelsY = nullptr;
    QLineEdit *aedResolution = nullptr;
    TColorSelector *acsColor = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    // Checks the values; closes with OK only when they are in range.
    void btnOkClick();

private:
    TOutputSettings m_out;
    std::optional<TSettingsPaths> m_paths;
};
