#pragma once
// "Auto Labeling": the page header and footer, the cell captions with their
// tags, the four caption fonts, where cell captions go and how the cell
// footer lines are laid out.
#include "engine/layoutsettings.h"
#include <QDialog>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TColorBox;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget *parent = nullptr);

    // Tabs the caller may open with (double click on the page header or
    // footer of the preview).
    enum TTab { tabPageHeader = 0, tabPageFooter = 1, tabCellHeader = 2, tabCellFooter = 3 };
    void SelectTab(TTab tab);

    void LoadSettings(const TLayoutSettings &s);
    // Writes every value that differs from `s`; true when any did.
    bool StoreSettings(TLayoutSettings &s) const;
    // Loads, shows over `owner` and stores on OK; Modified tells whether
    // anything changed.
    int Execute(TLayoutSettings &s, QWidget *owner);

    // Set by OK: at least one setting differs from the loaded ones.
    bool Modified = false;

    // Asks for a font (the font dialog); replaceable for tests.
    std::function<bool(QWidget *parent, const QFont &initial, QFont *chosen)> chooseFont;

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *edPH1 = nullptr, *edPH2 = nullptr, *edPH3 = nullptr;
    QLineEdit *edPF1 = nullptr, *edPF2 = nullptr, *edPF3 = nullptr;
    QLineEdit *edCH1 = nullptr, *edCH2 = nullptr, *edCH3 = nullptr;
    QLineEdit *edCF1 = nullptr, *edCF2 = nullptr, *edCF3 = nullptr;
    QToolButton *sbTagsPH1 = nullptr, *sbTagsPH2 = nullptr, *sbTagsPH3 = nullptr;
    QToolButton *sbTagsPF1 = nullptr, *sbTagsPF2 = nullptr, *sbTagsPF3 = nullptr;
    QToolButton *sbTagsCH1 = nullptr, *sbTagsCH2 = nullptr, *sbTagsCH3 = nullptr;
    QToolButton *sbTagsCF1 = nullptr, *sbTagsCF2 = nullptr, *sbTagsCF3 = nullptr;
    QPushButton *BitBtn3 = nullptr;   // page header "Font..."
    QPushButton *bbFontPF = nullptr;  // page footer "Font..."
    QPushButton *BitBtn6 = nullptr;   // cell header "Font..."
    QPushButton *BitBtn4 = nullptr;   // cell footer "Font..."
    TColorBox *ccbPH = nullptr, *ccbPF = nullptr, *ccbCH = nullptr, *ccbCF = nullptr;
    QLineEdit *edFontPH = nullptr, *edFontPF = nullptr, *edFontCH = nullptr, *edFontCF = nullptr;
    QGroupBox *rgCH = nullptr;
    QGroupBox *rgCF = nullptr;
    QCheckBox *cbMultiline = nullptr;
    QLabel *laCF1 = nullptr, *laCF2 = nullptr, *laCF3 = nullptr;
    QLabel *laAlignment = nullptr;
    QRadioButton *rbCFLeft = nullptr, *rbCFCenter = nullptr, *rbCFRight = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The caption placement chosen in rgCH / rgCF.
    TCaptionPlacement HeaderPlacement() const;
    TCaptionPlacement FooterPlacement() const;

public slots:
    void cbMultilineClick();
    void BitBtn3Click();
    void bbFontPFClick();
    void BitBtn6Click();
    void BitBtn4Click();
    void sbTagsClick();
    void btnOkClick();

protected:
    void hideEvent(QHideEvent *e) override;

private:
    struct TFontControls {
        QLineEdit *edit;
        TColorBox *color;
        int *tempsize;
    };
    void fontClick(const TFontControls &c);
    void showFont(const TFontControls &c, const TFontRecord &f);
    TFontRecord fontOf(const TFontControls &c) const;
    std::array<TFontControls, 4> fonts();
    std::array<TFontControls, 4> fonts() const;
    QLineEdit *editForTagButton(QObject *button, bool *pageTags) const;

    int tempsizeph = 0, tempsizepf = 0, tempsizech = 0, tempsizecf = 0;
    QButtonGroup *m_groupCH = nullptr;
    QButtonGroup *m_groupCF = nullptr;
    TLayoutSettings m_loaded;
};
