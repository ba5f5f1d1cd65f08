#pragma once
// The OK / Cancel row at the bottom of a dialog.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// Appends a right-aligned row with "OK" (default button, objectName btnOk)
// and "Cancel" (objectName btnCancel, rejects the dialog). OK is connected to
// accept() only when `okAccepts` is set; dialogs that check their values
// connect it themselves.
void AddOkCancelRow(QDialog *dlg, QBoxLayout *layout, QPushButton **ok, QPushButton **cancel,
                    bool okAccepts = true);
