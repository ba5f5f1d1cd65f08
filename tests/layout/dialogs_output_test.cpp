// The PDF, custom PDF size and image settings dialogs.
#include "controls/colorbox.h"
#include "dialogs_util.h"
#include "engine/geometry.h"
#include "layout/dpcustompdfsize.h"
#include "layout/imageoptions.h"
#include "layout/pdfoptions.h"
#include "storage/settingscatalog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogtest::Retype;
using dialogtest::WhenShown;

// ---------------------------------------------------------------------------
// Custom PDF size

TEST(CustomPdfSizeDialog, StoresWidthNotAboveHeightAndTheOrientation)
{
    // Whatever order the sides are typed in, the smaller one is stored as the width and the larger
    // as the height. Landscape is set when the typed width exceeds the height, so equal sides stay
    // portrait. A comma also serves as the decimal mark: "3,5" is 3.5.
    struct Case {
        const char *w, *h;
        double width, height;
        bool landscape;
    } cases[] = {
        {"11", "8", 8, 11, true},
        {"8", "11", 8, 11, false},
        {"5", "5", 5, 5, false},
        {"12.25", "3,5", 3.5, 12.25, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        // A fresh temporary folder for each case keeps the stored settings separate, so reading
        // them back checks only this case's write.
        const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
        TdlgCustomPdfSize dlg;
        dlg.SetSettingsPaths(paths);
        TOutputSettings out;
        TLayoutSettings s;
        // Landscape starts out opposite to the expected value, so the check proves the dialog
        // wrote it.
        s.Landscape = !c.landscape;
        WhenShown(&dlg, "btnOk", [&] {
            Retype(dlg.aedWidth, QLatin1String(c.w));
            Retype(dlg.aedHeight, QLatin1String(c.h));
        });
        ASSERT_EQ(dlg.Execute(out, s, nullptr), QDialog::Accepted) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(out.CustomPdfWidth, c.width);
        EXPECT_DOUBLE_EQ(out.CustomPdfHeight, c.height);
        EXPECT_EQ(s.Landscape, c.landscape);
        TOutputSettings stored;
        ReadOutputSettings(paths, stored);
        EXPECT_DOUBLE_EQ(stored.CustomPdfWidth, c.width);
        EXPECT_DOUBLE_EQ(stored.CustomPdfHeight, c.height);
    }
}

// OK is enabled only while both sides lie between 1 and 200 units. Empty text disables it too.
TEST(CustomPdfSizeDialog, OkNeedsAtLeastOneUnitOnEachSide)
{
    struct Case {
        const char *w, *h;
        bool ok;
    } cases[] = {
        {"1", "1", true}, {"0.99", "5", false}, {"5", "0", false}, {"", "5", false},
        {"200", "200", true}, {"200.01", "5", false},  // the largest PDF page
    };
    // The same dialog is reused across cases, so the OK state must follow each edit without
    // reopening the dialog.
    TdlgCustomPdfSize dlg;
    dlg.LoadSettings(TOutputSettings{});
    for (const Case &c : cases) {
        Retype(dlg.aedWidth, QLatin1String(c.w));
        Retype(dlg.aedHeight, QLatin1String(c.h));
        EXPECT_EQ(dlg.btnOk->isEnabled(), c.ok) << c.w << "x" << c.h;
    }
}

TEST(CustomPdfSizeDialog, UnitChoiceConvertsTheEditsAndCancelKeepsEverything)
{
    TdlgCustomPdfSize dlg;
    TOutputSettings out;  // 8 x 11 inches
    TLayoutSettings s;
    const TOutputSettings before = out;
    WhenShown(&dlg, "btnCancel", [&] {
        EXPECT_EQ(dlg.aedWidth->text(), QStringLiteral("8"));
        EXPECT_EQ(dlg.laWidthUnit->text(), QStringLiteral("inch"));
        // Index 1 switches to centimetres and converts the edits at 2.54 per inch: 8 gives 20.32
        // and 11 gives 27.94. Switching back gives 8 again.
        dlg.cbCustomPdfUnit->setCurrentIndex(1);
        EXPECT_EQ(dlg.aedWidth->text(), QStringLiteral("20.32"));
        EXPECT_EQ(dlg.aedHeight->text(), QStringLiteral("27.94"));
        EXPECT_EQ(dlg.laHeightUnit->text(), QStringLiteral("cm"));
        dlg.cbCustomPdfUnit->setCurrentIndex(0);
        EXPECT_EQ(dlg.aedWidth->text(), QStringLiteral("8"));
        dlg.cbCustomPdfUnit->setCurrentIndex(1);
    });
    EXPECT_EQ(dlg.Execute(out, s, nullptr), QDialog::Rejected);
    // The size stays in inches: a unit kept without its numbers would turn
    // 8 x 11 inches into 8 x 11 centimetres.
    EXPECT_EQ(out, before);

    // The second run starts again from the unchanged inch values. Accepting in centimetres stores
    // both the flag and the converted numbers.
    WhenShown(&dlg, "btnOk", [&] { dlg.cbCustomPdfUnit->setCurrentIndex(1); });
    EXPECT_EQ(dlg.Execute(out, s, nullptr), QDialog::Accepted);
    EXPECT_FALSE(out.CustomPdfInches);
    EXPECT_DOUBLE_EQ(out.CustomPdfWidth, 20.32);
    EXPECT_DOUBLE_EQ(out.CustomPdfHeight, 27.94);
}

// ---------------------------------------------------------------------------
// PDF settings

TEST(PdfOptionsDialog, WritesBackFormatResolutionAndOrientation)
{
    // shownResolution is the combo index expected for each DPI: 72, 150, 300 and 600 map to
    // indexes 0 to 3.
    struct Case {
        int sizeIndex;
        int dpi;
        bool landscape;
        int shownResolution;
    } cases[] = {
        {0, 72, false, 0}, {1, 150, true, 1}, {9, 300, false, 2}, {10, 600, true, 3},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
        TPDFOptionsForm dlg;
        dlg.SetSettingsPaths(paths);
        TOutputSettings out;
        out.PDFSizeIndex = c.sizeIndex;
        out.PdfDpi = c.dpi;
        TLayoutSettings s;
        s.Landscape = c.landscape;
        dlg.LoadSettings(out, s);
        EXPECT_EQ(dlg.acbPaperSize->currentIndex(), c.sizeIndex);
        EXPECT_EQ(dlg.acbResolution->currentIndex(), c.shownResolution);
        EXPECT_EQ(dlg.rbLandscape->isChecked(), c.landscape);

        // Storing into fresh settings whose orientation is flipped checks that every value comes
        // from the controls. The same call also writes to the settings files.
        TOutputSettings o2;
        TLayoutSettings s2;
        s2.Landscape = !c.landscape;
        dlg.StoreSettings(o2, s2);
        EXPECT_EQ(o2.PDFSizeIndex, c.sizeIndex);
        EXPECT_EQ(o2.PdfDpi, c.dpi);
        EXPECT_EQ(s2.Landscape, c.landscape);
        TOutputSettings stored;
        ReadOutputSettings(paths, stored);
        EXPECT_EQ(stored.PDFSizeIndex, c.sizeIndex);
        EXPECT_EQ(stored.PdfDpi, c.dpi);
    }
}

TEST(PdfOptionsDialog, ListsTheStandardSizesAndTheCustomOne)
{
    TPDFOptionsForm dlg;
    TOutputSettings out;
    out.CustomPdfWidth = 21;
    out.CustomPdfHeight = 29.7;
    out.CustomPdfInches = false;
    dlg.LoadSettings(out, TLayoutSettings{});
    // The paper combo holds every standard size followed by a single custom entry. The custom
    // entry's text shows the custom size in its unit.
    ASSERT_EQ(dlg.acbPaperSize->count(), PdfStandardSizeCount + 1);
    for (int i = 0; i < PdfStandardSizeCount; ++i)
        EXPECT_EQ(dlg.acbPaperSize->itemText(i), QString::fromLatin1(PdfPageSizes[size_t(i)].Name));
    EXPECT_EQ(dlg.acbPaperSize->itemText(PdfCustomSizeIndex), QStringLiteral("21cm x 29.7cm"));
    EXPECT_EQ(dlg.acbResolution->itemText(1), QStringLiteral("150 (Default)"));
}

TEST(PdfOptionsDialog, ConfirmedCustomSizeStandsWhenTheDialogIsCancelled)
{
    TPDFOptionsForm dlg;
    TOutputSettings out;  // A4, 8 x 11 inches custom
    TLayoutSettings s;
    WhenShown(&dlg, "btnCancel", [&] {
        // The custom dialog runs inside this one.
        TdlgCustomPdfSize *custom = dlg.CustomDialog();
        WhenShown(custom, "btnOk", [&] {
            Retype(custom->aedWidth, QStringLiteral("11"));
            Retype(custom->aedHeight, QStringLiteral("8"));
        });
        QTest::mouseClick(dlg.btnCustom, Qt::LeftButton);
        // A confirmed custom size selects the custom entry. The typed 11 x 8 is shown as 8" x 11"
        // and switches the orientation to landscape.
        EXPECT_EQ(dlg.acbPaperSize->currentIndex(), PdfCustomSizeIndex);
        EXPECT_EQ(dlg.acbPaperSize->currentText(), QStringLiteral("8\" x 11\""));
        EXPECT_TRUE(dlg.rbLandscape->isChecked());
        dlg.acbResolution->setCurrentIndex(3);
    });
    EXPECT_EQ(dlg.Execute(out, s, nullptr), QDialog::Rejected);
    // The custom size and orientation confirmed in the inner dialog are written at once, so they
    // survive the outer Cancel.
    EXPECT_EQ(out.PDFSizeIndex, PdfCustomSizeIndex);
    EXPECT_DOUBLE_EQ(out.CustomPdfWidth, 8);
    EXPECT_DOUBLE_EQ(out.CustomPdfHeight, 11);
    EXPECT_TRUE(s.Landscape);
    EXPECT_EQ(out.PdfDpi, 150);  // the rest of the cancelled dialog is dropped

    // Without a custom size, Cancel changes nothing.
    const TOutputSettings before = out;
    const TLayoutSettings sBefore = s;
    // With no custom size confirmed, the paper size and orientation changed here are dropped on
    // Cancel.
    WhenShown(&dlg, "btnCancel", [&] {
        dlg.acbPaperSize->setCurrentIndex(3);
        dlg.rbPortrait->setChecked(true);
    });
    EXPECT_EQ(dlg.Execute(out, s, nullptr), QDialog::Rejected);
    EXPECT_EQ(out, before);
    EXPECT_EQ(s, sBefore);
}

// ---------------------------------------------------------------------------
// Image settings

TEST(ImageOptionsDialog, RefusesValuesOutsideTheLimitsAndKeepsTheDialogOpen)
{
    // Each case types width, height and DPI, then presses OK. A message means OK was refused.
    struct Case {
        const char *w, *h, *dpi;
        const char *message;  // null: accepted
    } cases[] = {
        {"1024", "768", "1200", nullptr},
        {"100", "100", "50", nullptr},
        {"1024", "768", "1201", "DPI value must be between 50 and 1200"},
        {"1024", "768", "49", "DPI value must be between 50 and 1200"},
        {"99", "768", "300", "Minimum width and height is 100 pixels"},
        {"1024", "99", "3000", "Minimum width and height is 100 pixels"},
        {"99999", "99999", "300", "The image is too large: at most 100 million pixels"},
        // Text that is not a number keeps the current value (768 x 1024, 96).
        {"", "", "", nullptr},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
        TImageOptionsForm dlg;
        dlg.SetSettingsPaths(paths);
        QStringList shown;
        // showInformation replaces the message box, so each refusal is recorded as text instead of
        // waiting for a click.
        dlg.showInformation = [&](QWidget *, const QString &text) { shown << text; };
        TOutputSettings out;
        const TOutputSettings before = out;
        bool stillOpen = false;
        // The timer fires inside Execute's modal loop. If OK left the dialog open, reject ends
        // that loop so Execute returns Rejected.
        QTimer::singleShot(0, &dlg, [&] {
            Retype(dlg.aedPixelsX, QLatin1String(c.w));
            Retype(dlg.aedPixelsY, QLatin1String(c.h));
            Retype(dlg.aedResolution, QLatin1String(c.dpi));
            QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
            stillOpen = dlg.isVisible();
            if (stillOpen)
                dlg.reject();
        });
        const int result = dlg.Execute(out, nullptr);
        if (c.message) {
            EXPECT_EQ(result, QDialog::Rejected) << c.w << " " << c.h << " " << c.dpi;
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(shown, QStringList{QLatin1String(c.message)});
            // The entered values are still there to be corrected.
            EXPECT_EQ(dlg.aedResolution->text(), QLatin1String(c.dpi));
            EXPECT_EQ(out, before);
        } else {
            EXPECT_EQ(result, QDialog::Accepted) << c.w << " " << c.h << " " << c.dpi;
            EXPECT_TRUE(shown.isEmpty());
            // Empty text keeps the value the dialog started with, so the expected values fall back
            // to the defaults.
            const int w = *c.w ? QByteArray(c.w).toInt() : before.OutImageWidth;
            const int dpi = *c.dpi ? QByteArray(c.dpi).toInt() : before.OutImageDpi;
            EXPECT_EQ(out.OutImageWidth, w);
            EXPECT_EQ(out.OutImageDpi, dpi);
            TOutputSettings stored;
            ReadOutputSettings(paths, stored);
            EXPECT_EQ(stored, out);
        }
    }
}

TEST(ImageOptionsDialog, ColourFromThePaletteOrTheColourDialog)
{
    TImageOptionsForm dlg;
    TOutputSettings out;
    out.OutImageColor = 0x00123456;
    dlg.LoadSettings(out);
    EXPECT_EQ(dlg.acsColor->Selected(), 0x00123456u);

    // Palette index 0 gives black and index 39 gives white.
    dlg.acsColor->PaletteClicked(0);
    EXPECT_EQ(dlg.acsColor->Selected(), clBlack);
    dlg.acsColor->PaletteClicked(39);
    EXPECT_EQ(dlg.acsColor->Selected(), clWhite);

    // Index -1 opens the colour dialog through the chooseColor hook. QColor(10, 20, 30) is stored
    // with red in the lowest byte: 0x001E140A.
    dlg.acsColor->chooseColor = [](QWidget *, const QColor &, QColor *c) {
        *c = QColor(10, 20, 30);
        return true;
    };
    dlg.acsColor->PaletteClicked(-1);
    EXPECT_EQ(dlg.acsColor->Selected(), 0x001E140Au);
    // A cancelled colour dialog keeps the previously selected colour.
    dlg.acsColor->chooseColor = [](QWidget *, const QColor &, QColor *) { return false; };
    dlg.acsColor->PaletteClicked(-1);
    EXPECT_EQ(dlg.acsColor->Selected(), 0x001E140Au);

    // The button is clicked outside Execute, and StoreSettings still reads the colour from the
    // colour box.
    QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
    dlg.StoreSettings(out);
    EXPECT_EQ(out.OutImageColor, 0x001E140Au);
}
