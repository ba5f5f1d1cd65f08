#pragma once
// "Select Page Mode": the page mode of a new layout, asked once per run
// before the layout window opens.
#include "engine/layoutsettings.h"
#include "platform/settingsstore.h"
#include <QDialog>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class TdlgModeWizard : public QDialog {
    Q_OBJECT
public:
    explicit TdlgModeWizard(QWidget *parent = nullptr);

    // Reads the preselected mode (Layout / WizardPageMode) and remembers the
    // files where OK stores "do not show again".
    void LoadSettings(const TSettingsPaths &paths);
    // Whether the wizard is to be shown (Messages / ModeWizard).
    static bool WizardWanted(const TSettingsPaths &paths);
    int Execute(QWidget *owner);

    TPageMode SelectedMode = pmColumnsRows;

    QFrame *paSimple = nullptr;
    QFrame *paFixed = nullptr;
    QFrame *paGrid = nullptr;
    QLabel *imSimple = nullptr;
    QLabel *imFixed = nullptr;
    QLabel *imGrid = nullptr;
    QRadioButton *rbSimple = nullptr;
    QRadioButton *rbFixed = nullptr;
    QRadioButton *rbGrid = nullptr;
    QLabel *laSimple = nullptr;
    QLabel *laFixed = nullptr;
    QLabel *laGrid = nullptr;
    QCheckBox *cbMarkAllFiles = nullptr;
    QCheckBox *cbDontShowAgain = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void rbClick();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *radioFor(QObject *o) const;
    void highlight();

    std::optional<TSettingsPaths> m_paths;
};
