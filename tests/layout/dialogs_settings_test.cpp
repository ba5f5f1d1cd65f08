// The layout settings dialogs: margins, custom photo size, background and
// logo, add preset and the page-mode wizard.
#include "dialogs_util.h"
#include "layout/dimension.h"
#include "layout/dpaddpreset.h"
#include "layout/dpbackground.h"
#include "layout/margins.h"
#include "layout/modewizard.h"
#include "storage/settingscatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogtest::Retype;
using dialogtest::WhenShown;

// ---------------------------------------------------------------------------
// Page margins

TEST(MarginsDialog, WritesBackWhatItShowsInEachUnit)
{
    // The unit field is the stored margin unit, shownUnit is the combo index the dialog should
    // show for it, and the two strings are the expected unit label and explanation text.
    struct Case {
        int unit;
        int shownUnit;
        const char *unitText;
        const char *explication;
    } cases[] = {
        {luPercent, 0, "%", "Percent of smallest page dimension"},
        {luInch, 1, "inch", "Absolute margins, no effect if outside of the printable area"},
        {luCm, 2, "cm", "Absolute margins, no effect if outside of the printable area"},
        {7, 0, "%", "Percent of smallest page dimension"},  // unknown unit reads as percent
    };
    for (const Case &c : cases) {
        TMarginsForm dlg;
        TLayoutSettings s;
        s.MarginUnit = c.unit;
        s.MarginL = 1.5;
        s.MarginT = 0.1;
        s.MarginR = 99;
        s.MarginB = 12.25;
        // LoadSettings alone fills the controls here, so the labels can be checked without running
        // the dialog.
        dlg.LoadSettings(s);
        EXPECT_EQ(dlg.cbMarginUnit->currentIndex(), c.shownUnit);
        for (QLabel *l : {dlg.laUnitLeft, dlg.laUnitTop, dlg.laUnitRight, dlg.laUnitBottom})
            EXPECT_EQ(l->text(), QLatin1String(c.unitText)) << c.unit;
        EXPECT_EQ(dlg.laExplication->text(), QLatin1String(c.explication));

        // StoreSettings writes into a copy of the input, so the comparison shows exactly which
        // fields the dialog changes.
        TLayoutSettings out = s;
        dlg.StoreSettings(out);
        TLayoutSettings expected = s;
        // Only the unit may differ after the round trip: it becomes the shown index, so the
        // out-of-range unit 7 comes back as 0. The margins 1.5, 0.1, 99 and 12.25 must come back
        // unchanged.
        expected.MarginUnit = c.shownUnit;
        EXPECT_EQ(out, expected) << c.unit;
    }
}

TEST(MarginsDialog, ChangingOnlyTheUnitKeepsTheNumbersAndCancelChangesNothing)
{
    TMarginsForm dlg;
    TLayoutSettings s;
    s.MarginL = 2;
    s.MarginT = 3;

    // The unit choice relabels the same numbers (and counts as a change).
    TLayoutSettings ok = s;
    // WhenShown changes the unit combo and then clicks Ok from inside Execute's own event loop, so
    // nothing else runs between the two.
    WhenShown(&dlg, "btnOk", [&] { dlg.cbMarginUnit->setCurrentIndex(luCm); });
    EXPECT_EQ(dlg.Execute(ok, nullptr), QDialog::Accepted);
    EXPECT_EQ(ok.MarginUnit, luCm);
    EXPECT_EQ(ok.MarginL, 2);
    EXPECT_EQ(ok.MarginT, 3);
    // The same dialog object is used again below, so this also checks that the unit labels keep
    // the state left by the accepted run.
    EXPECT_EQ(dlg.laUnitTop->text(), QStringLiteral("cm"));

    TLayoutSettings cancelled = s;
    WhenShown(&dlg, "btnCancel", [&] {
        dlg.cbMarginUnit->setCurrentIndex(luInch);
        dlg.JvED_Left->setValue(40);
    });
    // The unit and the left margin are both changed before Cancel, yet the settings must equal the
    // original field for field.
    EXPECT_EQ(dlg.Execute(cancelled, nullptr), QDialog::Rejected);
    EXPECT_EQ(cancelled, s);
}

TEST(MarginsDialog, EditsHoldTheirRange)
{
    TMarginsForm dlg;
    TLayoutSettings s;
    s.MarginL = -5;
    s.MarginR = 250;
    // LoadSettings followed by StoreSettings shows the edits' clamping: -5 becomes 0 and 250
    // becomes LayoutLimits::MaxMargin.
    dlg.LoadSettings(s);
    dlg.StoreSettings(s);
    EXPECT_EQ(s.MarginL, 0.0);
    EXPECT_EQ(s.MarginR, LayoutLimits::MaxMargin);
}

// ---------------------------------------------------------------------------
// Custom photo size

namespace {

// Letter paper at 300 dpi, no margins: 2550 x 3300 pixels inside the margins.
TPageMetrics LetterAt300()
{
    TPageMetrics m;
    m.dpiX = m.dpiY = 300;
    // These come from 8.5 in × 300 dpi = 2550 and 11 in × 300 dpi = 3300.
    m.devPageWidth = 2550;
    m.devPageHeight = 3300;
    return m;
}

}  // namespace

TEST(DimensionDialog, ShowsAreaAndSizeAndOpensWithOkDisabled)
{
    TDimensionForm dlg;
    TLayoutSettings s;
    s.DimWidth = 4;
    s.DimHeight = 6;
    s.Inches = true;
    dlg.LoadSettings(s, LetterAt300());
    // The paper labels are derived from pixels and dpi, for example 2550 / 300 = 8.5 inches and
    // 8.5 × 2.54 = 21.59 cm.
    EXPECT_EQ(dlg.laPawIn->text(), QStringLiteral("8.5\""));
    EXPECT_EQ(dlg.laPahIn->text(), QStringLiteral("11\""));
    EXPECT_EQ(dlg.laPawCm->text(), QStringLiteral("21.59cm"));
    EXPECT_EQ(dlg.laPahCm->text(), QStringLiteral("27.94cm"));
    // With every margin at zero the hint says the full area is in use. Setting only the bottom
    // margin, below, is enough to switch it to the other text.
    EXPECT_EQ(dlg.LA_Margin->text(), QStringLiteral("(Maximum size available)"));
    EXPECT_EQ(dlg.ED_width->text(), QStringLiteral("4"));
    EXPECT_EQ(dlg.ED_height->text(), QStringLiteral("6"));
    EXPECT_EQ(dlg.LA_widthunit->text(), QStringLiteral("inch"));
    // 4 x 6 on 8.5 x 11: two upright in a row, and one turned below them.
    EXPECT_EQ(dlg.laResult->text(), QStringLiteral("3"));
    // Ok starts disabled because nothing has been changed since loading.
    EXPECT_FALSE(dlg.btnOk->isEnabled());

    s.MarginB = 0.5;
    dlg.LoadSettings(s, LetterAt300());
    EXPECT_EQ(dlg.LA_Margin->text(), QStringLiteral("(Remove margins to maximize the available area)"));
}

TEST(DimensionDialog, TypingEnablesOkOnlyForANewValue)
{
    // Each case gives the typed text, whether Ok should then be enabled, and the width in inches
    // that StoreSettings should write.
    struct Case {
        const char *typed;
        bool okEnabled;
        double width;  // inches after OK
    } cases[] = {
        {"4", false, 4.0},     // the same value
        {"4.00", false, 4.0},  // equal after rounding to hundredths
        {"5", true, 5.0},
        {"3,5", true, 3.5},   // either decimal separator
        {"1,500", true, 1.5},  // never a thousands separator
        {"", false, 4.0},     // no number: nothing changes
        {"4.0.0", false, 4.0},  // stops being a number: ignored
    };
    for (const Case &c : cases) {
        TDimensionForm dlg;
        TLayoutSettings s;
        s.DimWidth = 4;
        s.DimHeight = 6;
        dlg.LoadSettings(s, LetterAt300());
        // Retype selects all, deletes, and types character by character, so the edit's filtering
        // sees every intermediate text, such as "4." on the way to "4.0.0".
        Retype(dlg.ED_width, QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.btnOk->isEnabled(), c.okEnabled) << c.typed;
        // StoreSettings is called even when Ok stayed disabled. In those cases the width must
        // still be the loaded 4.
        dlg.StoreSettings(s);
        EXPECT_DOUBLE_EQ(s.DimWidth, c.width) << c.typed;
    }
}

TEST(DimensionDialog, OnlyDigitsAndSeparatorsCanBeTyped)
{
    TDimensionForm dlg;
    TLayoutSettings s;
    dlg.LoadSettings(s, LetterAt300());
    // The letters and the minus sign are dropped as they are typed, leaving only digits and the
    // dot.
    Retype(dlg.ED_height, QStringLiteral("1a2-b.5"));
    EXPECT_EQ(dlg.ED_height->text(), QStringLiteral("12.5"));
}

TEST(DimensionDialog, UnitChoiceConvertsAndStandsEvenWhenCancelled)
{
    TDimensionForm dlg;
    TLayoutSettings s;
    s.DimWidth = 4;
    s.DimHeight = 6;
    s.Inches = true;
    WhenShown(&dlg, "btnCancel", [&] {
        // Index 1 switches to centimetres: 4 × 2.54 = 10.16 and 6 × 2.54 = 15.24.
        dlg.cbUnit->setCurrentIndex(1);
        EXPECT_EQ(dlg.ED_width->text(), QStringLiteral("10.16"));
        EXPECT_EQ(dlg.ED_height->text(), QStringLiteral("15.24"));
        EXPECT_EQ(dlg.LA_heightunit->text(), QStringLiteral("cm"));
        // Back and forth gives the inches again.
        dlg.cbUnit->setCurrentIndex(0);
        EXPECT_EQ(dlg.ED_width->text(), QStringLiteral("4"));
        dlg.cbUnit->setCurrentIndex(1);
    });
    // After Cancel the unit choice has still reached the settings (Inches is false). The sizes
    // stay 4 and 6 because they are held in inches whatever the unit.
    EXPECT_EQ(dlg.Execute(s, LetterAt300(), nullptr), QDialog::Rejected);
    EXPECT_FALSE(s.Inches);
    EXPECT_EQ(s.DimWidth, 4.0);
    EXPECT_EQ(s.DimHeight, 6.0);
}

TEST(DimensionDialog, SizeTypedInCentimetresIsStoredInInches)
{
    TDimensionForm dlg;
    TLayoutSettings s;
    s.Inches = false;
    s.DimWidth = 4;
    s.DimHeight = 6;
    dlg.LoadSettings(s, LetterAt300());
    // Typed in centimetres, 13 and 18 are stored as 13 / 2.54 ≈ 5.118 and 18 / 2.54 ≈ 7.087
    // inches, while Inches stays false.
    Retype(dlg.ED_width, QStringLiteral("13"));
    Retype(dlg.ED_height, QStringLiteral("18"));
    EXPECT_TRUE(dlg.btnOk->isEnabled());
    dlg.StoreSettings(s);
    EXPECT_NEAR(s.DimWidth, 13 / 2.54, 1e-12);
    EXPECT_NEAR(s.DimHeight, 18 / 2.54, 1e-12);
    EXPECT_FALSE(s.Inches);
}

TEST(DimensionDialog, OrientationFollowsTheNewShapeExceptPaperSave)
{
    // Each case gives the starting orientation, the typed width and height, the orientation
    // expected after storing, and whether OrientationChanged should be set.
    struct Case {
        int orientation;
        const char *w, *h;
        int expected;
        bool changed;
    } cases[] = {
        {doPortrait, "5", "5", doLandscape, true},  // square counts as landscape-shaped
        {doPortrait, "4", "6", doPortrait, false},
        {doPortrait, "6", "4", doLandscape, true},
        {doLandscape, "4", "6", doPortrait, true},
        {doLandscape, "7", "5", doLandscape, false},
        {doPaperSave, "5", "5", doPaperSave, false},
        {doPaperSave, "6", "4", doPaperSave, false},
    };
    for (const Case &c : cases) {
        TDimensionForm dlg;
        TLayoutSettings s;
        s.DimOrientation = c.orientation;
        // The start is 1 × 2, so every typed shape is a new value. OrientationChanged is true only
        // where the stored orientation actually flips.
        s.DimWidth = 1;
        s.DimHeight = 2;
        dlg.LoadSettings(s, LetterAt300());
        Retype(dlg.ED_width, QLatin1String(c.w));
        Retype(dlg.ED_height, QLatin1String(c.h));
        dlg.StoreSettings(s);
        EXPECT_EQ(s.DimOrientation, c.expected) << c.orientation << " " << c.w << "x" << c.h;
        EXPECT_EQ(dlg.OrientationChanged, c.changed) << c.orientation << " " << c.w << "x" << c.h;
    }
}

TEST(DimensionDialog, PhotoBelowOnePixelLeavesResultAndOkAlone)
{
    TDimensionForm dlg;
    TLayoutSettings s;
    s.DimWidth = 4;
    s.DimHeight = 6;
    dlg.LoadSettings(s, LetterAt300());
    // A width of 0 gives a photo below one pixel. The result count keeps the earlier 3, and Ok
    // stays off.
    Retype(dlg.ED_width, QStringLiteral("0"));
    EXPECT_EQ(dlg.laResult->text(), QStringLiteral("3"));
    EXPECT_FALSE(dlg.btnOk->isEnabled());
    // A page without resolution (no output yet) cannot count either.
    dlg.LoadSettings(s, TPageMetrics{});
    Retype(dlg.ED_height, QStringLiteral("7"));
    EXPECT_FALSE(dlg.btnOk->isEnabled());
}

// ---------------------------------------------------------------------------
// Background and logo

TEST(BackgroundDialog, WritesBackWhatItShows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.png"));
    // An empty file is created so that the dialog's existence check accepts it as the chosen
    // image.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case {
        QString image;
        bool logo;
        int opacity;
        int position;
        double height;
        int unit;
    } cases[] = {
        {QString(), false, 50, lpBottomRight, 5.0, luPercent},
        {file, true, 10, lpTopLeft, 25.0, luInch},
        {file, false, 100, lpBottomCenter, 0.5, luCm},
        {file, true, 70, lpTopRight, 12.3, luPercent},
    };
    for (const Case &c : cases) {
        TdlgBackground dlg;
        TLayoutSettings s;
        s.ImageFilename = c.image;
        s.UseImageAsLogo = c.logo;
        s.BackgroundOpacity = c.opacity;
        s.LogoPosition = c.position;
        s.LogoHeight = c.height;
        s.LogoHeightUnit = c.unit;
        dlg.LoadSettings(s);
        // Clear is enabled exactly when an image file name is set.
        EXPECT_EQ(dlg.btnClear->isEnabled(), !c.image.isEmpty());
        EXPECT_EQ(dlg.laPercent->text(), QString::number(c.opacity) + QLatin1Char('%'));
        // The logo flag selects the tab: index 1 for logo, 0 for background.
        EXPECT_EQ(dlg.PageControl1->currentIndex(), c.logo ? 1 : 0);
        // The output starts default-constructed. It only matches if StoreSettings sets these six
        // fields and leaves every other field at its default.
        TLayoutSettings out;
        dlg.StoreSettings(out);
        TLayoutSettings expected;
        expected.ImageFilename = c.image;
        expected.UseImageAsLogo = c.logo;
        expected.BackgroundOpacity = c.opacity;
        expected.LogoPosition = c.position;
        expected.LogoHeight = c.height;
        expected.LogoHeightUnit = c.unit;
        EXPECT_EQ(out, expected) << c.opacity;
    }
}

TEST(BackgroundDialog, ChoosingAndClearingAFileAndCancelling)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("paper.jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    TdlgBackground dlg;
    QString askedStart = QStringLiteral("unset");
    QString answer = file;
    // The chooseFile hook replaces the real file dialog. It records the start path it was given
    // and returns whatever answer currently holds.
    dlg.chooseFile = [&](QWidget *, const QString &, const QString &start, const QString &) {
        askedStart = start;
        return answer;
    };
    TLayoutSettings s;
    dlg.LoadSettings(s);
    EXPECT_EQ(dlg.laImage->text(), QStringLiteral("No file selected"));
    EXPECT_FALSE(dlg.btnClear->isEnabled());

    QTest::mouseClick(dlg.bbOpen, Qt::LeftButton);
    // The first open has no earlier file, so the start path is empty.
    EXPECT_TRUE(askedStart.isEmpty());
    EXPECT_TRUE(dlg.btnClear->isEnabled());
    EXPECT_EQ(dlg.ChosenFile(), file);

    // A name that is not an existing file is not taken.
    answer = dir.filePath(QStringLiteral("gone.jpg"));
    // The answer names a file that does not exist, so the earlier choice stays. The start path
    // passed is that earlier file.
    QTest::mouseClick(dlg.bbOpen, Qt::LeftButton);
    EXPECT_EQ(askedStart, file);
    EXPECT_EQ(dlg.ChosenFile(), file);

    QTest::mouseClick(dlg.btnClear, Qt::LeftButton);
    EXPECT_TRUE(dlg.ChosenFile().isEmpty());
    EXPECT_FALSE(dlg.btnClear->isEnabled());
    EXPECT_EQ(dlg.laImage->text(), QStringLiteral("No file selected"));

    // Cancel after choosing a file keeps the stored one, and the next
    // showing shows it again.
    answer = file;
    TLayoutSettings before = s;
    WhenShown(&dlg, "btnCancel", [&] {
        QTest::mouseClick(dlg.bbOpen, Qt::LeftButton);
        dlg.tbOpacity->setValue(90);
        dlg.rbTopCenter->setChecked(true);
    });
    // Inside the cancelled run a file is chosen and the opacity and logo position are changed;
    // none of it may reach s.
    EXPECT_EQ(dlg.Execute(s, nullptr), QDialog::Rejected);
    EXPECT_EQ(s, before);
    // Reloading from s shows no file, because the cancelled choice was never stored.
    dlg.LoadSettings(s);
    EXPECT_EQ(dlg.laImage->text(), QStringLiteral("No file selected"));
}

TEST(BackgroundDialog, OpacityLabelFollowsTheTrackBarWithinItsRange)
{
    TdlgBackground dlg;
    TLayoutSettings s;
    dlg.LoadSettings(s);
    dlg.tbOpacity->setValue(30);
    EXPECT_EQ(dlg.laPercent->text(), QStringLiteral("30%"));
    // 3 lies below the slider's minimum. QSlider clamps it, so the label shows 10%.
    dlg.tbOpacity->setValue(3);
    EXPECT_EQ(dlg.laPercent->text(), QStringLiteral("10%"));
}

// ---------------------------------------------------------------------------
// Add or save a preset

TEST(AddPresetDialog, OkIsEnabledOnlyWithANameForTheActiveChoice)
{
    TdlgAddPreset dlg;
    const QStringList names{QStringLiteral("<None>"), QStringLiteral("Album"), QStringLiteral("Passport")};

    dlg.LoadSettings(names, QString());
    // Of the three names only "Album" and "Passport" are offered; "<None>" is left out.
    EXPECT_EQ(dlg.cbExisting->count(), 2);  // "<None>" is not offered
    EXPECT_TRUE(dlg.rbAddNew->isChecked());
    EXPECT_TRUE(dlg.edNew->isEnabled());
    EXPECT_FALSE(dlg.cbExisting->isEnabled());
    EXPECT_FALSE(dlg.btnOk->isEnabled());
    // Typing a name into the new-name edit is enough to enable Ok in add-new mode.
    QTest::keyClicks(dlg.edNew, QStringLiteral("Holiday"));
    EXPECT_TRUE(dlg.btnOk->isEnabled());

    // To the existing presets: the typed name goes, nothing is chosen yet.
    QTest::mouseClick(dlg.rbSaveExisting, Qt::LeftButton);
    EXPECT_TRUE(dlg.edNew->text().isEmpty());
    EXPECT_FALSE(dlg.edNew->isEnabled());
    EXPECT_TRUE(dlg.cbExisting->isEnabled());
    dlg.cbExisting->setCurrentIndex(1);
    EXPECT_TRUE(dlg.btnOk->isEnabled());

    // Back: the choice is cleared.
    QTest::mouseClick(dlg.rbAddNew, Qt::LeftButton);
    // Going back to add-new deselects the combo (index -1), and with the edit empty Ok is off
    // again.
    EXPECT_EQ(dlg.cbExisting->currentIndex(), -1);
    EXPECT_FALSE(dlg.btnOk->isEnabled());
}

TEST(AddPresetDialog, ReturnsTheTypedOrChosenName)
{
    const QStringList names{QStringLiteral("<None>"), QStringLiteral("Album"), QStringLiteral("Passport")};
    struct Case {
        QString last;
        // act runs inside the shown dialog before the named button is clicked. With "Passport" as
        // the last preset, the test expects it to be returned without any input.
        std::function<void(TdlgAddPreset &)> act;
        const char *button;
        int result;
        QString name;
    } cases[] = {
        {QStringLiteral("Passport"), [](TdlgAddPreset &) {}, "btnOk", QDialog::Accepted, QStringLiteral("Passport")},
        {QString(), [](TdlgAddPreset &d) { QTest::keyClicks(d.edNew, QStringLiteral("album")); }, "btnOk",
         QDialog::Accepted, QStringLiteral("album")},
        {QStringLiteral("Album"), [](TdlgAddPreset &) {}, "btnCancel", QDialog::Rejected, QString()},
        {QStringLiteral("<None>"), [](TdlgAddPreset &d) { QTest::keyClicks(d.edNew, QStringLiteral("X")); },
         "btnOk", QDialog::Accepted, QStringLiteral("X")},
    };
    for (const Case &c : cases) {
        TdlgAddPreset dlg;
        WhenShown(&dlg, c.button, [&] { c.act(dlg); });
        EXPECT_EQ(dlg.Execute(names, c.last, nullptr), c.result) << c.last.toStdString();
        // On Cancel newpreset must be empty even though a last preset was passed in.
        EXPECT_EQ(dlg.newpreset, c.name) << c.last.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Page-mode wizard

TEST(ModeWizard, PreselectsTheStoredModeAndReturnsTheChosenOne)
{
    struct Case {
        const char *stored;  // WizardPageMode as written in the file
        const char *preselected;
        const char *clicked;  // object clicked before OK (null: none)
        TPageMode result;
    } cases[] = {
        {"0", "rbSimple", nullptr, pmFullsize},
        {"2", "rbFixed", nullptr, pmDimension},
        {"1", "rbGrid", nullptr, pmColumnsRows},
        {"7", "rbGrid", nullptr, pmColumnsRows},
        {"x", "rbGrid", nullptr, pmColumnsRows},
        {"1", "rbGrid", "laFixed", pmDimension},  // a click on the description
        {"0", "rbSimple", "imGrid", pmColumnsRows},
        {"2", "rbFixed", "rbSimple", pmFullsize},
    };
    for (const Case &c : cases) {
        // Each case gets its own settings folder, so one case's stored mode cannot leak into the
        // next.
        QTemporaryDir dir;
        const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
        {
            // The store goes out of scope before LoadSettings reads the same file.
            TSettingsStore ini(paths.product);
            ini.WriteString(QStringLiteral("Layout"), QStringLiteral("WizardPageMode"), QLatin1String(c.stored));
        }
        TdlgModeWizard dlg;
        dlg.LoadSettings(paths);
        WhenShown(&dlg, "btnOk", [&] {
            auto *pre = dlg.findChild<QRadioButton *>(QLatin1String(c.preselected));
            ASSERT_NE(pre, nullptr);
            EXPECT_TRUE(pre->isChecked()) << c.stored;
            EXPECT_TRUE(dlg.btnOk->isEnabled());
            if (c.clicked) {
                auto *w = dlg.findChild<QWidget *>(QLatin1String(c.clicked));
                // The click lands at (3, 3) inside the named widget. A description label or image
                // selects the same mode as its radio button.
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
            }
            int checked = 0;
            for (QRadioButton *rb : {dlg.rbSimple, dlg.rbFixed, dlg.rbGrid})
                checked += rb->isChecked();
            // Whatever was clicked, exactly one of the three mode buttons is checked.
            EXPECT_EQ(checked, 1);
        });
        EXPECT_EQ(dlg.Execute(nullptr), QDialog::Accepted);
        EXPECT_EQ(dlg.SelectedMode, c.result) << c.stored << " " << (c.clicked ? c.clicked : "");
        // "Do not show again" was left unchecked.
        EXPECT_TRUE(TdlgModeWizard::WizardWanted(paths));
    }
}

TEST(ModeWizard, DoubleClickConfirmsAndDoNotShowAgainIsStored)
{
    QTemporaryDir dir;
    const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
    TdlgModeWizard dlg;
    dlg.LoadSettings(paths);
    // A plain singleShot is used instead of WhenShown: the double-click on the simple-mode panel
    // ends the dialog itself, so no button press follows.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.cbDontShowAgain->setChecked(true);
        QTest::mouseDClick(dlg.paSimple, Qt::LeftButton, {}, QPoint(4, 4));
    });
    EXPECT_EQ(dlg.Execute(nullptr), QDialog::Accepted);
    EXPECT_EQ(dlg.SelectedMode, pmFullsize);
    // Accepting with "Do not show again" checked must turn WizardWanted off for that settings
    // folder.
    EXPECT_FALSE(TdlgModeWizard::WizardWanted(paths));

    // Cancel stores nothing.
    QTemporaryDir dir2;
    // A second folder keeps the first run's stored choice out of the cancel case.
    const TSettingsPaths paths2 = TSettingsPaths::InFolder(dir2.path());
    TdlgModeWizard dlg2;
    dlg2.LoadSettings(paths2);
    WhenShown(&dlg2, "btnCancel", [&] { dlg2.cbDontShowAgain->setChecked(true); });
    EXPECT_EQ(dlg2.Execute(nullptr), QDialog::Rejected);
    // Cancel writes nothing, even with the box checked.
    EXPECT_TRUE(TdlgModeWizard::WizardWanted(paths2));
}
