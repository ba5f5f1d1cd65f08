// Papers between the platform's print dialogs and a real CUPS queue: every
// size the dialog offers becomes that paper, the dialog starts on the
// printer's paper, and what the dialog chose reaches the printed job.
#include "common/testutil.h"
#include "engine/appstate.h"
#include "output/printcups.h"
#include "output/printsink.h"
#include "platform/printing/cupsprinter.h"
#include "platform/printing/dialogpaper.h"
#include "platform/printing/papernames.h"
#include <QCoreApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Within what a dialog's own idea of a standard size may differ from the
// driver's (Qt's RA4 is 215.9 mm wide, the driver's 214.8 mm).
bool Near(double a, double b)
{
    return qAbs(a - b) <= 1.5;
}

using PrintPaper = TCupsTest;

}  // namespace

// Each page size the print dialog offers for the queue is matched to the
// queue's paper of that size (by name, else by size), and the dialog opened
// on that paper shows the same size again.
TEST_F(PrintPaper, EverySizeTheDialogOffersIsTheOneChosen)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(Env().queue);
    ASSERT_FALSE(info.isNull());
    const QList<QPageSize> offered = info.supportedPageSizes();
    ASSERT_GE(offered.size(), 40);
    TCupsPrinterCaps caps(Env().queue);
    QStringList wrong;
    for (const QPageSize &ps : offered) {
        const QSizeF mm = ps.size(QPageSize::Millimeter);
        const QString what = QStringLiteral("%1 (%2 x %3 mm)").arg(ps.key()).arg(mm.width()).arg(mm.height());
        if (!caps.SelectPaperLike(ps.key(), mm)) {
            wrong << what + QStringLiteral(": no paper");
            continue;
        }
        const int i = caps.MatchPaper(caps.CurrentPaperKey(), QSizeF());
        ASSERT_GE(i, 0);
        const TCupsPrinterCaps::Paper &p = caps.Papers()[size_t(i)];
        const QSizeF got(p.width / 100.0, p.length / 100.0);
        const bool sameWay = Near(got.width(), mm.width()) && Near(got.height(), mm.height());
        const bool turned = Near(got.width(), mm.height()) && Near(got.height(), mm.width());
        // A paper the dialog sizes its own way but names as the driver does.
        const bool named = PaperNameKey(ps.key()) == PaperNameKey(p.name);
        if (!sameWay && !turned && !named) {
            wrong << what + QStringLiteral(": became ") + p.media;
            continue;
        }
        // The dialog opened on that paper starts on a size that is it again.
        const QPageSize back = DialogPageSize(offered, p.media, got);
        TCupsPrinterCaps again(caps);
        if (!back.isValid() || !again.SelectPaperLike(back.key(), back.size(QPageSize::Millimeter)) ||
            again.CurrentPaperKey() != p.media)
            wrong << what + QStringLiteral(": the dialog would start on ") + back.key();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The paper and a further option of the dialog (the queue's PDF version)
// reach the job the queue prints.
TEST_F(PrintPaper, DialogPaperAndOptionsReachThePrintedJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TAppState app;
    app.settings.TextPH2.clear();
    app.settings.TextCF3.clear();
    app.settings.PageMode = pmFullsize;
    app.pictures.Add(testutil::writeSolidPicture(dir.path(), QStringLiteral("a.png"), 60, 40,
                                                 QColor(0, 60, 255), "png"));
    TCupsPrinterCaps printer(Env().queue);
    const QPageSize a5 = DialogPageSize(QPrinterInfo::printerInfo(Env().queue).supportedPageSizes(),
                                        QStringLiteral("iso_a5_148x210mm"), QSizeF(148, 210));
    ASSERT_TRUE(a5.isValid());
    ASSERT_TRUE(printer.SelectPaperLike(a5.key(), a5.size(QPageSize::Millimeter)));
    ASSERT_TRUE(PrepareOutputLayout(app, aoPrinter, nullptr, &printer).OutputsEnabled);
    TCupsPrintSpool spool;
    TPrintJob job;
    job.title = QStringLiteral("scpaper%1").arg(QCoreApplication::applicationPid());
    job.extraOptions = {{QStringLiteral("PDFVer"), QStringLiteral("1.5")}};
    job.sides = QStringLiteral("one-sided");
    const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer), &spool);
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    const QString pdf = WaitForOutput(spool.JobId(), job.title);
    ASSERT_FALSE(pdf.isEmpty());
    const QSizeF pts = a5.size(QPageSize::Point);
    const QStringList got = Pdfinfo(pdf, "Page size").split(QLatin1Char(' '));
    ASSERT_GE(got.size(), 3);
    EXPECT_NEAR(got[0].toDouble(), pts.width(), 1.0);
    EXPECT_NEAR(got[2].toDouble(), pts.height(), 1.0);
    EXPECT_EQ(Pdfinfo(pdf, "PDF version"), QStringLiteral("1.5"));
}
