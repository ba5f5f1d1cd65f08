#pragma once
// "Manual Labeling": the six caption lines of one picture, overriding the
// automatic captions of the layout for that picture.
#include "engine/layoutsettings.h"
#include "engine/picturelist.h"
#include <QDialog>
#include <QLocale>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TPictureLabelingForm : public QDialog {
    Q_OBJECT
public:
    explicit TPictureLabelingForm(QWidget *parent = nullptr);

    // The picture `rec` at `listIndex` of a list of `listCount` records (for
    // the sequential-number tag).
    void LoadSettings(const TLayoutSettings &s, const TPictureRec &rec, int listIndex, int listCount,
                      const QLocale &locale = QLocale::system());
    // Stores the six manual labels: a line equal to its automatic caption
    // stores none.
    void StoreSettings(TPictureRec &rec) const;
    int Execute(const TLayoutSettings &s, TPictureRec &rec, int listIndex, int listCount,
                QWidget *owner);

    // The automatic captions of the six lines (header 1..3, footer 1..3).
    const std::array<QString, 6> &AutoCaptions() const { return m_auto; }

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *ED_CH1 = nullptr, *ED_CH2 = nullptr, *ED_CH3 = nullptr;
    QLineEdit *ED_CF1 = nullptr, *ED_CF2 = nullptr, *ED_CF3 = nullptr;
    QLabel *LA_CF1 = nullptr, *LA_CF2 = nullptr, *LA_CF3 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // Whether the edit shows its line's automatic caption (drawn yellow).
    bool ShowsAutoCaption(int line) const;

public slots:
    void edChange();

private:
    std::array<QLineEdit *, 6> edits() const;
    std::array<QString, 6> m_auto;
};
