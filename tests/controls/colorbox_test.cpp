// The colour list of the labeling dialog: named standard colours, one entry
// for any other colour, and "Custom..." asking for one.
#include "controls/colorbox.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(ColorBox, ShowsStandardColoursByNameAndOthersAsOneCustomEntry)
{
    struct Case {
        TColor color;
        const char *text;
    } cases[] = {
        {0x000000FF, "Red"},
        {0x00800000, "Navy"},
        {0x00FFFFFF, "White"},
        {0x00336699, "#996633"},
        {0xFF0000FF, "Red"},  // bits above the colour are ignored
        {0x00000000, "Black"},
    };
    TColorBox box;
    const int plainCount = box.count();
    for (const Case &c : cases) {
        box.SetSelected(c.color);
        EXPECT_EQ(box.currentText(), QLatin1String(c.text)) << std::hex << c.color;
        EXPECT_EQ(box.Selected(), c.color & 0x00FFFFFFu);
        // At most one entry for a colour outside the list.
        EXPECT_LE(box.count(), plainCount + 1);
    }
}

TEST(ColorBox, CustomEntryAsksAndCancelGoesBack)
{
    TColorBox box;
    box.SetSelected(0x00008000);
    QSignalSpy changed(&box, &TColorBox::colorChanged);
    QColor answer(1, 2, 3);
    bool accept = false;
    box.chooseColor = [&](QWidget *, const QColor &initial, QColor *chosen) {
        EXPECT_EQ(initial, QColor(0, 128, 0));
        *chosen = answer;
        return accept;
    };
    const int custom = box.count() - 1;
    box.setCurrentIndex(custom);
    emit box.activated(custom);
    EXPECT_EQ(box.Selected(), 0x00008000u);
    EXPECT_EQ(box.currentText(), QStringLiteral("Green"));
    EXPECT_EQ(changed.count(), 0);

    accept = true;
    box.setCurrentIndex(box.count() - 1);
    emit box.activated(box.count() - 1);
    EXPECT_EQ(box.Selected(), 0x00030201u);
    EXPECT_EQ(box.currentText(), QStringLiteral("#010203"));
    EXPECT_EQ(changed.count(), 1);
}
