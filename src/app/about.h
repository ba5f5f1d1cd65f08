#pragma once
#include <QDialog>

class QLabel;

// The about box: product picture, version, the maker's web address and the
// support contact.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    void SetVersion(const QString &version);

    QLabel *LA_Version = nullptr;
    QLabel *LA_Website2 = nullptr;
};

// The program's version as shown to the user.
QString ProgramVersion();
