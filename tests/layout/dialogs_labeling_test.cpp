// "Auto Labeling", "Manual Labeling", the tag menu of the "Tags" buttons,
// the multiply dialog and the report of missing files.
#include "controls/colorbox.h"
#include "dialogs_util.h"
#include "engine/tags.h"
#include "layout/multiply.h"
#include "layout/picturelabeling.h"
#include "layout/report.h"
#include "layout/settings.h"
#include "layout/tagmenu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using dialogtest::Retype;
using dialogtest::WhenShown;

namespace {

// US English locale passed wherever tags are expanded, so the expected strings below stay the same
// whatever locale the host machine uses.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// Builds the one picture record shared by the labeling tests. It is a 4000 x 3000 picture whose
// display name, going by the expectations, is the last part of its path: "IMG_0001.JPG".
TPictureRec Picture()
{
    TPictureRec r;
    r.sourcefilepath = QStringLiteral("/photos/Trip/IMG_0001.JPG");
    // The filename holds the full path as well, yet the dialogs still show only "IMG_0001.JPG", so
    // the name shown is taken from the last path part.
    r.filename = r.sourcefilepath;
    r.width = 4000;
    r.height = 3000;
    r.filesize = 1536000;
    return r;
}

// Finds the radio button of a placement group by its object name, the group's name plus "_" and
// the index. For example, index 2 of group "rgCH" is "rgCH_2". It returns null if no such child
// exists.
QRadioButton *Placement(QGroupBox *box, int index)
{
    return box->findChild<QRadioButton *>(box->objectName() + QLatin1Char('_') + QString::number(index));
}

}  // namespace

// ---------------------------------------------------------------------------
// Auto Labeling

TEST(AutoLabelingDialog, OkWithoutChangesIsNotModifiedAndCancelChangesNothing)
{
    // The same dialog object runs twice, so the second Execute has to load its controls afresh
    // from s rather than keep what the first run left.
    TSettingsForm dlg;
    TLayoutSettings s;
    s.TextPH1 = QStringLiteral("&p");
    s.FontCH = TFontRecord{QStringLiteral("DejaVu Serif"), 14, 0x00336699, fsBold | fsItalic};
    s.InsidePictureF = true;
    s.MultilineCF = true;
    s.AlignCF = acCenter;
    const TLayoutSettings before = s;

    WhenShown(&dlg, "btnOk");
    EXPECT_EQ(dlg.Execute(s, nullptr), QDialog::Accepted);
    EXPECT_FALSE(dlg.Modified);
    EXPECT_EQ(s, before);

    // The edits made before Cancel must be dropped, and Modified must stay false even though three
    // controls were changed.
    WhenShown(&dlg, "btnCancel", [&] {
        Retype(dlg.edPF2, QStringLiteral("changed"));
        dlg.cbMultiline->click();
        Placement(dlg.rgCH, cpInsidePicture)->click();
    });
    EXPECT_EQ(dlg.Execute(s, nullptr), QDialog::Rejected);
    EXPECT_FALSE(dlg.Modified);
    EXPECT_EQ(s, before);
}

// Each case changes one control and then presses OK. Its expect lambda applies the matching change
// to a copy of the default settings. A null expect means the settings must come back untouched and
// Modified must be false.
TEST(AutoLabelingDialog, EachControlWritesItsSetting)
{
    struct Case {
        const char *name;
        std::function<void(TSettingsForm &)> act;
        std::function<void(TLayoutSettings &)> expect;
    } cases[] = {
        {"trimmed text", [](TSettingsForm &d) { Retype(d.edCF2, QStringLiteral("  \\f  ")); },
         [](TLayoutSettings &s) { s.TextCF2 = QStringLiteral("\\f"); }},
        {"page footer", [](TSettingsForm &d) { Retype(d.edPF3, QStringLiteral("&n")); },
         [](TLayoutSettings &s) { s.TextPF3 = QStringLiteral("&n"); }},
        {"header inside", [](TSettingsForm &d) { Placement(d.rgCH, cpInsidePicture)->click(); },
         [](TLayoutSettings &s) {
             // Placement is stored as two flags. "Inside picture" clears AlignToCellH and sets
             // InsidePictureH, while "picture border" differs from the defaults only in
             // AlignToCellH.
             s.AlignToCellH = false;
             s.InsidePictureH = true;
         }},
        {"header picture border", [](TSettingsForm &d) { Placement(d.rgCH, cpPictureBorder)->click(); },
         [](TLayoutSettings &s) { s.AlignToCellH = false; }},
        {"footer cell border", [](TSettingsForm &d) { Placement(d.rgCF, cpCellBorder)->click(); },
         [](TLayoutSettings &s) { s.AlignToCellF = true; }},
        {"multiline, right", [](TSettingsForm &d) {
             // The checkbox toggles the default, so one click turns multiline footers on.
             d.cbMultiline->click();
             d.rbCFRight->click();
         },
         [](TLayoutSettings &s) {
             s.MultilineCF = true;
             s.AlignCF = acRight;
         }},
        {"centre", [](TSettingsForm &d) {
             d.cbMultiline->click();
             d.rbCFCenter->click();
         },
         [](TLayoutSettings &s) {
             s.MultilineCF = true;
             s.AlignCF = acCenter;
         }},
        {"colour", [](TSettingsForm &d) {
             // The colour is stored as given, with no conversion between the colour box and the
             // settings.
             d.ccbPF->SetSelected(0x00FF0000);
         },
         [](TLayoutSettings &s) { s.FontPF.Color = 0x00FF0000; }},
        {"font", [](TSettingsForm &d) {
             // chooseFont stands in for the font dialog. The check on the initial font shows the
             // dialog is opened from the current cell footer font, whose default size is 10.
             d.chooseFont = [](QWidget *, const QFont &initial, QFont *chosen) {
                 EXPECT_EQ(initial.pointSize(), 10);
                 QFont f(QStringLiteral("DejaVu Sans Mono"));
                 f.setPointSize(17);
                 f.setItalic(true);
                 f.setUnderline(true);
                 *chosen = f;
                 return true;
             };
             // The button opens the chooser for the cell footer font. Italic plus underline in the
             // chosen QFont must come back as fsItalic | fsUnderline, and the edit must show
             // "family, size Pt".
             QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
             EXPECT_EQ(d.edFontCF->text(), QStringLiteral("DejaVu Sans Mono, 17 Pt"));
         },
         [](TLayoutSettings &s) {
             s.FontCF.Name = QStringLiteral("DejaVu Sans Mono");
             s.FontCF.Size = 17;
             s.FontCF.Style = fsItalic | fsUnderline;
         }},
        {"font dialog cancelled", [](TSettingsForm &d) {
             // A cancelled chooser must leave the font and Modified untouched. This is the case
             // with a null expect.
             d.chooseFont = [](QWidget *, const QFont &, QFont *) { return false; };
             QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        // A fresh dialog and default settings for each case, so no change leaks from one case into
        // the next.
        TSettingsForm dlg;
        TLayoutSettings s;
        TLayoutSettings expected = s;
        if (c.expect)
            c.expect(expected);
        WhenShown(&dlg, "btnOk", [&] { c.act(dlg); });
        EXPECT_EQ(dlg.Execute(s, nullptr), QDialog::Accepted) << c.name;
        // Modified must be true exactly when the case expects a setting to change.
        EXPECT_EQ(dlg.Modified, bool(c.expect)) << c.name;
        EXPECT_EQ(s, expected) << c.name;
    }
}

TEST(AutoLabelingDialog, ShowsTheSettingsItWasGiven)
{
    TSettingsForm dlg;
    TLayoutSettings s;
    s.FontPH = TFontRecord{QStringLiteral("DejaVu Sans"), 24, 0x000000FF, fsBold};
    // The footer gets the next placement around, (placement + 1) % 3, so header and footer always
    // differ. For example, inside picture (2) pairs with cell border (0).
    for (int placement : {cpCellBorder, cpPictureBorder, cpInsidePicture}) {
        s.setHeaderPlacement(TCaptionPlacement(placement));
        s.setFooterPlacement(TCaptionPlacement((placement + 1) % 3));
        dlg.LoadSettings(s);
        EXPECT_TRUE(Placement(dlg.rgCH, placement)->isChecked()) << placement;
        EXPECT_TRUE(Placement(dlg.rgCF, (placement + 1) % 3)->isChecked()) << placement;
        TLayoutSettings out = s;
        // Storing what was just loaded must report no change, so StoreSettings returns whether
        // anything differed.
        EXPECT_FALSE(dlg.StoreSettings(out)) << placement;
    }
    EXPECT_EQ(dlg.edFontPH->text(), QStringLiteral("DejaVu Sans, 24 Pt"));
    EXPECT_TRUE(dlg.edFontPH->font().bold());
    EXPECT_EQ(dlg.edFontPH->font().family(), QStringLiteral("DejaVu Sans"));
    // The colour box keeps the raw value 0x000000FF and names it "Red", so red sits in the lowest
    // byte of these colour values.
    EXPECT_EQ(dlg.ccbPH->Selected(), 0x000000FFu);
    EXPECT_EQ(dlg.ccbPH->currentText(), QStringLiteral("Red"));
    EXPECT_EQ(dlg.edPH2->text(), s.TextPH2);
}

TEST(AutoLabelingDialog, MultipleLinesRelabelsTheFooterLines)
{
    TSettingsForm dlg;
    TLayoutSettings s;
    s.MultilineCF = true;
    dlg.LoadSettings(s);
    // QTabWidget hides the pages that are not current, so the footer tab must be selected before
    // isVisibleTo can report its controls as shown.
    dlg.SelectTab(TSettingsForm::tabCellFooter);
    EXPECT_EQ(dlg.laCF1->text(), QStringLiteral("Line 1:"));
    EXPECT_EQ(dlg.laCF3->text(), QStringLiteral("Line 3:"));
    EXPECT_TRUE(dlg.rbCFCenter->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.laAlignment->isVisibleTo(&dlg));
    // Turning multiline off turns the three lines into left, centre and right parts and hides the
    // alignment controls, which apply only to multiline footers.
    dlg.cbMultiline->click();
    EXPECT_EQ(dlg.laCF1->text(), QStringLiteral("Left:"));
    EXPECT_EQ(dlg.laCF2->text(), QStringLiteral("Center:"));
    EXPECT_EQ(dlg.laCF3->text(), QStringLiteral("Right:"));
    EXPECT_FALSE(dlg.rbCFLeft->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.laAlignment->isVisibleTo(&dlg));
}

TEST(AutoLabelingDialog, CaptionTypedWithTagsFromTheMenuExpands)
{
    TSettingsForm dlg;
    TLayoutSettings s;
    s.TextCF3.clear();
    WhenShown(&dlg, "btnOk", [&] {
        // Cell footer: "Photo " then "\F" from the File group, " (" and "\R".
        Retype(dlg.edCF1, QStringLiteral("Photo "));
        // ShowTagMenu opens the menu of the button next to the edit. Triggering a tag inserts it
        // at the edit's caret, so typed text and tags interleave in order.
        TTagPopupMenu *menu = ShowTagMenu(dlg.sbTagsCF1, dlg.edCF1, tmPrintCell);
        ASSERT_NE(menu, nullptr);
        menu->ActionForTag(QStringLiteral("\\F"))->trigger();
        QTest::keyClicks(dlg.edCF1, QStringLiteral(" ("));
        menu->ActionForTag(QStringLiteral("\\R"))->trigger();
        QTest::keyClicks(dlg.edCF1, QStringLiteral(")"));
        menu->hide();
        // The sbTags button of the page header offers the page tags.
        Retype(dlg.edPH3, QStringLiteral("Page  of "));
        // Caret 5 falls between the two blanks of "Page  of ", so "&n" lands there. The end() call
        // then moves the caret so "&N" is appended.
        dlg.edPH3->setCursorPosition(5);
        TTagPopupMenu *page = ShowTagMenu(dlg.sbTagsPH3, dlg.edPH3, tmPrintPage);
        // The page header menu offers page tags only, so the cell tag \F is absent.
        EXPECT_EQ(page->ActionForTag(QStringLiteral("\\F")), nullptr);
        page->ActionForTag(QStringLiteral("&n"))->trigger();
        dlg.edPH3->end(false);
        page->ActionForTag(QStringLiteral("&N"))->trigger();
        page->hide();
    });
    ASSERT_EQ(dlg.Execute(s, nullptr), QDialog::Accepted);
    EXPECT_EQ(s.TextCF1, QStringLiteral("Photo \\F (\\R)"));
    // \F expands to the file name and \R to the width and height, "4000 x 3000", of the picture
    // record.
    EXPECT_EQ(ExpandCellTags(Picture(), s.TextCF1, 0, 1, kUS), QStringLiteral("Photo IMG_0001.JPG (4000 x 3000)"));
    EXPECT_EQ(s.TextPH3, QStringLiteral("Page &n of &N"));
    TPageTagFacts facts;
    facts.pageIndex = 1;
    facts.pageCount = 5;
    // pageIndex counts from 0, so index 1 of 5 pages prints as "Page 2 of 5".
    EXPECT_EQ(ExpandPageTags(s.TextPH3, facts), QStringLiteral("Page 2 of 5"));
    // The menus are built anew on the next showing.
    EXPECT_EQ(TagMenuOf(dlg.sbTagsCF1), nullptr);
    EXPECT_EQ(TagMenuOf(dlg.sbTagsPH3), nullptr);
}

// ---------------------------------------------------------------------------
// Tag menu

TEST(TagMenu, ClickInsertsAtTheCaretOrRemovesACheckedTag)
{
    // Each case sets a text and caret, triggers one tag, and checks the resulting text and caret.
    // A tag already in the text is shown checked, and clicking it removes every occurrence instead
    // of inserting.
    struct Case {
        const char *text;
        int caret;
        const char *tag;
        const char *result;
        int caretAfter;
    } cases[] = {
        {"Page &n / &n", 0, "&n", "Page  / ", 8},  // checked: every occurrence goes
        {"ab", 1, "&N", "a&Nb", 3},
        {"", 0, "&&", "&&", 2},
        {"50%x", 3, "&p", "50%x&p", 6},  // after "%" the tag goes past the next character
        {"50%", 3, "&p", "50%&p", 5},
        {"\\F-\\F-", 6, "\\F", "--", 2},  // caret at the last one removed, within the text
        {"x", 1, "\\=", "x\\=", 3},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        edit.setText(QLatin1String(c.text));
        edit.setCursorPosition(c.caret);
        // Cell tags start with a backslash and page tags with "&", which picks the menu kind for
        // each case.
        const bool cell = c.tag[0] == '\\';
        TTagPopupMenu menu(nullptr, cell ? tmPrintCell : tmPrintPage, &edit);
        QAction *a = menu.ActionForTag(QLatin1String(c.tag));
        ASSERT_NE(a, nullptr) << c.tag;
        // The check mark must mirror whether the text holds the tag, both before the click and
        // after it.
        EXPECT_EQ(a->isChecked(), QString::fromLatin1(c.text).contains(QLatin1String(c.tag)));
        a->trigger();
        EXPECT_EQ(edit.text(), QLatin1String(c.result)) << c.text << " " << c.tag;
        EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.text << " " << c.tag;
        EXPECT_EQ(a->isChecked(), edit.text().contains(QLatin1String(c.tag)));
    }
}

TEST(TagMenu, OffersTheTagsOfItsKind)
{
    QLineEdit edit;
    TTagPopupMenu page(nullptr, tmPrintPage, &edit);
    // The page menu lists exactly these eight tags, in this order.
    EXPECT_EQ(page.FLabelNames, (QStringList{QStringLiteral("&N"), QStringLiteral("&n"), QStringLiteral("&P"),
                                             QStringLiteral("&p"), QStringLiteral("&D"), QStringLiteral("&d"),
                                             QStringLiteral("&t"), QStringLiteral("&&")}));
    // An "&" in a tag is shown as itself, not as a shortcut mark.
    EXPECT_TRUE(page.ActionForTag(QStringLiteral("&&"))->text().endsWith(QStringLiteral("\t&&&&")));

    TTagPopupMenu cell(nullptr, tmPrintCell, &edit);
    // Cell tags are grouped into three submenus. Their 12 + 13 + 8 tags make the 33 names in
    // FLabelNames.
    ASSERT_EQ(cell.actions().size(), 3);
    EXPECT_EQ(cell.actions()[0]->text(), QStringLiteral("File"));
    EXPECT_EQ(cell.actions()[1]->text(), QStringLiteral("Photo data"));
    EXPECT_EQ(cell.actions()[2]->text(), QStringLiteral("Others"));
    EXPECT_EQ(cell.actions()[0]->menu()->actions().size(), 12);
    EXPECT_EQ(cell.actions()[1]->menu()->actions().size(), 13);
    EXPECT_EQ(cell.actions()[2]->menu()->actions().size(), 9);  // 8 tags and a separator
    EXPECT_EQ(cell.FLabelNames.size(), 33);
    // Each action's text is the description, a tab, then the tag itself.
    EXPECT_EQ(cell.ActionForTag(QStringLiteral("\\K"))->text(),
              QStringLiteral("Date taken (long format)\t\\K"));
    EXPECT_EQ(cell.ActionForTag(QStringLiteral("\\S"))->text(), QStringLiteral("File size\t\\S"));
}

TEST(TagMenu, ButtonKeepsItsMenuAndRefreshesTheCheckMarks)
{
    QWidget owner;
    QToolButton button(&owner);
    QLineEdit edit(&owner);
    edit.setText(QStringLiteral("\\F"));
    // The first showing creates the menu. It reads the edit's text to set the check marks.
    TTagPopupMenu *first = ShowTagMenu(&button, &edit, tmPrintCell);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ActionForTag(QStringLiteral("\\F"))->isChecked());
    first->hide();
    edit.setText(QStringLiteral("\\w"));
    // A second showing reuses the same menu object, but its check marks are recomputed from the
    // edit's current text.
    TTagPopupMenu *second = ShowTagMenu(&button, &edit, tmPrintCell);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(second->ActionForTag(QStringLiteral("\\F"))->isChecked());
    EXPECT_TRUE(second->ActionForTag(QStringLiteral("\\w"))->isChecked());
    second->hide();
    // FreeTagMenu detaches the menu from the button, so the next ShowTagMenu builds a new one.
    FreeTagMenu(&button);
    EXPECT_EQ(TagMenuOf(&button), nullptr);
}

// ---------------------------------------------------------------------------
// Manual Labeling

TEST(ManualLabelingDialog, ShowsManualOrAutomaticCaptionsAndStoresOnlyWhatDiffers)
{
    // The automatic captions below come from these settings. The manual labels in the picture
    // record take precedence over them.
    TLayoutSettings s;
    s.TextCH1 = QStringLiteral(" \\F ");
    s.TextCH2 = QStringLiteral("\\R");
    s.TextCF1 = QStringLiteral("\\w");
    s.TextCF3 = QString();
    // texth2 and textf1 are manual labels, and the other four lines have none.
    TPictureRec rec = Picture();
    rec.texth2 = QStringLiteral("Grandma");
    rec.textf1 = QStringLiteral("as typed \\F");

    struct Case {
        const char *name;
        std::function<void(TPictureLabelingForm &)> act;
        // Each case lists what the picture record's six label fields must hold after OK. An empty
        // string means no manual label is stored, so the line falls back to its automatic caption.
        std::array<QString, 6> labels;  // texth1..textf3 after OK
    } cases[] = {
        {"unchanged", [](TPictureLabelingForm &) {},
         {QString(), QStringLiteral("Grandma"), QString(), QStringLiteral("as typed \\F"), QString(), QString()}},
        {"cleared manual label", [](TPictureLabelingForm &d) { d.ED_CH2->clear(); },
         {QString(), QString(), QString(), QStringLiteral("as typed \\F"), QString(), QString()}},
        {"typed back to the automatic caption", [](TPictureLabelingForm &d) {
             // TextCF1 is \w, which expands to 4000 for this picture. The trimmed input therefore
             // equals the automatic caption, and the manual label is cleared rather than stored.
             Retype(d.ED_CF1, QStringLiteral(" 4000 "));
         },
         {QString(), QStringLiteral("Grandma"), QString(), QString(), QString(), QString()}},
        {"new label, blanks trimmed", [](TPictureLabelingForm &d) {
             // A new manual label is trimmed but kept unexpanded, so "\F" stays literal.
             Retype(d.ED_CF3, QStringLiteral("  Paris \\F "));
             Retype(d.ED_CH1, QStringLiteral("x"));
         },
         {QStringLiteral("x"), QStringLiteral("Grandma"), QString(), QStringLiteral("as typed \\F"), QString(),
          QStringLiteral("Paris \\F")}},
    };
    for (const Case &c : cases) {
        TPictureLabelingForm dlg;
        TPictureRec r = rec;
        WhenShown(&dlg, "btnOk", [&] {
            // Lines without a manual label show their expanded automatic caption, trimmed of the
            // blanks around " \F ". Manual labels are shown as typed, tags and all.
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Manual Labeling <IMG_0001.JPG>"));
            EXPECT_EQ(dlg.ED_CH1->text(), QStringLiteral("IMG_0001.JPG"));
            EXPECT_EQ(dlg.ED_CH2->text(), QStringLiteral("Grandma"));
            EXPECT_EQ(dlg.ED_CF1->text(), QStringLiteral("as typed \\F"));
            c.act(dlg);
        });
        ASSERT_EQ(dlg.Execute(s, r, 0, 1, nullptr), QDialog::Accepted) << c.name;
        const std::array<QString, 6> got{r.texth1, r.texth2, r.texth3, r.textf1, r.textf2, r.textf3};
        EXPECT_EQ(got, c.labels) << c.name;
    }

    // Cancel leaves the labels alone.
    TPictureLabelingForm dlg;
    TPictureRec r = rec;
    // Cancel must leave the record's labels as they were, even after an edit.
    WhenShown(&dlg, "btnCancel", [&] { Retype(dlg.ED_CH2, QStringLiteral("other")); });
    EXPECT_EQ(dlg.Execute(s, r, 0, 1, nullptr), QDialog::Rejected);
    EXPECT_EQ(r.texth2, QStringLiteral("Grandma"));
}

TEST(ManualLabelingDialog, YellowMarksLinesShowingTheirAutomaticCaption)
{
    TLayoutSettings s;
    s.TextCH1 = QStringLiteral("\\F");
    s.TextCF3 = QStringLiteral("\\#");
    s.MultilineCF = true;
    TPictureRec rec = Picture();
    rec.texth3 = QStringLiteral("manual");
    TPictureLabelingForm dlg;
    // Going by the expectations, \# with the arguments 6 and 120 shows as "007", and multiline
    // footers label their edits "Line n:".
    dlg.LoadSettings(s, rec, 6, 120, kUS);
    EXPECT_EQ(dlg.LA_CF2->text(), QStringLiteral("Line 2:"));
    EXPECT_EQ(dlg.ED_CF3->text(), QStringLiteral("007"));
    auto yellow = [](QLineEdit *e) { return e->palette().color(QPalette::Base) == QColor(Qt::yellow); };
    EXPECT_TRUE(yellow(dlg.ED_CH1));
    EXPECT_TRUE(yellow(dlg.ED_CF3));
    // An empty automatic caption never counts as matching, so the line stays unmarked.
    EXPECT_FALSE(yellow(dlg.ED_CH2));  // empty automatic caption
    EXPECT_FALSE(yellow(dlg.ED_CH3));  // manual label
    // The mark is recomputed on every edit. Partial text loses the yellow, and completing
    // "IMG_0001.JPG" brings it back.
    Retype(dlg.ED_CH1, QStringLiteral("IMG"));
    EXPECT_FALSE(yellow(dlg.ED_CH1));
    QTest::keyClicks(dlg.ED_CH1, QStringLiteral("_0001.JPG"));
    EXPECT_TRUE(yellow(dlg.ED_CH1));
}

// ---------------------------------------------------------------------------
// Multiply and the report

TEST(MultiplyDialog, ShowsThePictureAndReturnsTheCopiesWithinRange)
{
    // Execute returns a number of copies rather than a dialog code. Typed 0 comes back as 1, 100
    // is accepted, and Cancel gives 0.
    struct Case {
        int typed;
        const char *button;
        int copies;
    } cases[] = {{3, "btnOk", 3}, {0, "btnOk", 1}, {100, "btnOk", 100}, {5, "btnCancel", 0}};
    for (const Case &c : cases) {
        TMultiplyForm dlg;
        WhenShown(&dlg, c.button, [&] {
            EXPECT_EQ(dlg.laPicture->text(), QStringLiteral("IMG_0001.JPG"));
            EXPECT_EQ(dlg.JvED_Multiply->value(), 1);
            Retype(dlg.JvED_Multiply, QString::number(c.typed));
            // interpretText commits the typed text to the spin box value before the button is
            // pressed.
            dlg.JvED_Multiply->interpretText();
        });
        EXPECT_EQ(dlg.Execute(QStringLiteral("/photos/Trip/IMG_0001.JPG"), nullptr), c.copies) << c.typed;
    }
}

TEST(ReportDialog, OneMissingFileIsNamedAndMoreAreListed)
{
    QStringList warnings;
    auto warn = [&](const QString &t) { warnings << t; };
    TReportForm report;

    // An empty list gives neither a warning nor the report dialog.
    ReportMissingFiles({}, nullptr, &report, warn);
    EXPECT_TRUE(warnings.isEmpty());

    // A single missing file becomes one warning naming just the file. Here the name is cut from a
    // backslash-separated path.
    ReportMissingFiles({QStringLiteral("C:\\Photos\\Trip\\beach.jpg")}, nullptr, &report, warn);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Could not find the file beach.jpg")});

    const QStringList three{QStringLiteral("/a/1.jpg"), QStringLiteral("C:\\b\\2.jpg"), QStringLiteral("/c/3.png")};
    QStringList shown;
    // The report runs modally inside ReportMissingFiles. This timer fires within that modal loop
    // to read the lines and close the dialog.
    QTimer::singleShot(0, &report, [&] {
        shown = report.Lines();
        EXPECT_TRUE(report.btnClose->isEnabled());
        EXPECT_TRUE(report.Memo1->isReadOnly());
        QTest::mouseClick(report.btnClose, Qt::LeftButton);
    });
    ReportMissingFiles(three, nullptr, &report, warn);
    // Two or more files are listed in full under a header line with their count. No further
    // warning is added, so the total stays at the one from before.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("3 files could not be found:")} + three));
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_FALSE(report.isVisible());
}
