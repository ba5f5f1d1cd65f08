#pragma once
// "Multiply Picture": how many copies of a picture to insert.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TMultiplyForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultiplyForm(QWidget *parent = nullptr);

    // Shows the picture's file name (without folder) and one copy.
    void LoadSettings(const QString &pictureFile);
    int Copies() const;
    // Loads and shows over `owner`; the number of copies after OK, else 0.
    int Execute(const QString &pictureFile, QWidget *owner);

    QLabel *laPicture = nullptr;
    QSpinBox *JvED_Multiply = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
