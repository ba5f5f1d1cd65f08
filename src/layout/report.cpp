/*
 * Collects plain text lines into a read-only, unwrapped memo dialog and tells the user about
 * project files that could not be found. MissingFilesReport builds the lines: a count line
 * followed by the paths. ReportMissingFiles shows a single missing file as a warning naming only
 * its file name. Several files go into the report dialog, run modally, or into one joined warning
 * text when no dialog is given.
 */
#include "layout/report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TReportForm::TReportForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TReportForm"));
    setWindowTitle(tr("Report"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    auto *top = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(Memo1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    row->addWidget(btnClose);
    top->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 300);
}

void TReportForm::LoadLines(const QStringList &lines)
{
    Memo1->clear();
    // The lines are joined with '\n', so a line that contains '\n' itself reads back from Lines()
    // as two.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    btnClose->setEnabled(true);
}

QStringList TReportForm::Lines() const
{
    // An empty memo still splits into one empty string, so after LoadLines({}) this returns [""],
    // not an empty list.
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

QStringList MissingFilesReport(const QStringList &missing)
{
    QStringList lines;
    // For three paths this yields "3 files could not be found:", followed by the three paths
    // unchanged.
    lines << TReportForm::tr("%1 files could not be found").arg(missing.size()) + QLatin1Char(':');
    lines << missing;
    return lines;
}

void ReportMissingFiles(const QStringList &missing, QWidget *owner, TReportForm *report,
                        const std::function<void(const QString &)> &warn)
{
    if (missing.isEmpty())
        return;
    // Without a report dialog, several files also take this path. The name computed below is then
    // unused, and the whole report text is warned as one string.
    if (missing.size() == 1 || !report) {
        // The stored path may come from Windows: take the name after either
        // separator.
        QString name = missing.first();
        // The later of the two separators wins. For "/home/x/a.jpg" the cut is at 7 and the name
        // becomes "a.jpg". With no separator both searches give -1 and the name stays as is.
        const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        if (cut >= 0)
            name = name.mid(cut + 1);
        const QString text = missing.size() == 1
                                 ? TReportForm::tr("Could not find the file %1").arg(name)
                                 : MissingFilesReport(missing).join(QLatin1Char('\n'));
        if (warn)
            warn(text);
        else
            QMessageBox::warning(owner, QCoreApplication::applicationName(), text);
        return;
    }
    report->LoadLines(MissingFilesReport(missing));
    // exec() blocks until the dialog is closed with its Close button, which accepts it.
    report->exec();
}
