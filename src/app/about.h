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

// Shows `form` modally over `owner`, which is dimmed meanwhile; with `centre`
// the dialog's centre is put on the owner's centre (without clamping, so a
// dialog taller than its owner starts above it). Returns the modal result.
int ShowModalDimmed(QDialog *form, QWidget *owner, bool centre);
// Where ShowModalDimmed puts a dialog of `size` over `owner`.
QPoint CentreOver(const QRect &owner, const QSize &size);
