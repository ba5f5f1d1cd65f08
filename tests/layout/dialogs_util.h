#pragma once
// Running a dialog's Execute under a test: the steps run once the dialog is
// up, then a button ends it.
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace dialogtest {

// Schedules `steps` and then a click on `press` (found by objectName on
// `dlg`) for when the dialog's own event loop runs.
inline void WhenShown(QWidget *dlg, const char *press, std::function<void()> steps = {})
{
    QTimer::singleShot(0, dlg, [dlg, press, steps] {
        if (steps)
            steps();
        if (auto *b = dlg->findChild<QAbstractButton *>(QLatin1String(press)))
            QTest::mouseClick(b, Qt::LeftButton);
    });
}

// Replaces the text of an edit as a user would type it.
inline void Retype(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

}  // namespace dialogtest
